# packaging.cmake - the Debian packages of one build, `cpack -G DEB` in the
# build folder, one per install component, split as Debian splits a
# library with bindings:
#   ecg-tools         both programs and their manual pages (the component
#                     of every install() that names none)
#   libheartsim0      the shared library (library)
#   libheartsim-dev   its header, .so link, heartsim.pc and heartsim(3)
#                     (development)
#   python3-heartsim  `import heartsim`, where the build makes it (python)
# A cross build makes the same set for its architecture. Each package is
# native (its
# version, from debian/changelog through project(), has no Debian revision)
# and is made so that Debian's checks pass (scripts/stages/check-package.sh):
#   lintian  the changelog and the machine-readable copyright file in
#            /usr/share/doc/ecg-tools, programs stripped of what they do not
#            need (deb-stage.cmake), the hardening of hardening.cmake
#   reproducible  the same commit gives the same .deb bytes wherever and
#            whenever it is built: path maps (reproducible.cmake) and a .deb
#            made again with fixed times, owners, modes and order
#            (deb-repack.cmake, with SOURCE_DATE_EPOCH from
#            source-date-epoch.cmake)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ecg-tools)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified library development)
if(ECG_PYTHON_MODULE)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "synthetic ECG generator and scrolling signal viewer")
# The long description under the summary line; CPack indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "heartsim writes a pseudo-random but physiologically shaped ECG signal,
one number per line; wavescope shows any list of numbers as a scrolling
strip chart in an OpenGL window under X11. The usual use is
heartsim | wavescope.")
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME ecg-tools)
# CPack puts the one summary above here on every package's description;
# deb-repack.cmake gives each package its own (CPACK_ECG_SUMMARY_<package>).
set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libheartsim0)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_ECG_SUMMARY_libheartsim0 "synthetic ECG signals with their P, Q, R, S and T waves")
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "libheartsim generates pseudo-random but physiologically shaped ECG signals
from a record of sixteen model parameters, each into a result the caller
owns, with the sample of every P, Q, R, S and T wave on request. Failures
are returned, and calls from many threads at once are safe.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libheartsim-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libheartsim0 (= ${PROJECT_VERSION})")
set(CPACK_ECG_SUMMARY_libheartsim-dev "synthetic ECG signals with their waves - development files")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "The header heartsim.h, the link to the shared library, its pkg-config file
and its manual page, for programs in C and C++ that use libheartsim.")
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-heartsim)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "${ECG_PYTHON_DEPENDS}, python3-numpy")
set(CPACK_ECG_SUMMARY_python3-heartsim "synthetic ECG signals with their waves - Python 3 module")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "import heartsim gives numpy arrays of synthetic ECG signals and of the
samples of their P, Q, R, S and T waves, one signal or many at once on
threads.")
set(ECG_PACKAGE_MAINTAINER "${ECG_CHANGELOG_MAINTAINER}"
    CACHE STRING "Maintainer field of the Debian package (default: the newest debian/changelog entry's)")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ECG_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The target's architecture (debian-arch.cmake), not this machine's.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${ECG_DEB_HOST_ARCH}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # <package>_<version>_<arch>.deb
# Depends comes from the libraries the programs name (dpkg-shlibdeps); in
# a cross build, from the target's packages in its sysroot.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CMAKE_CROSSCOMPILING AND ECG_CROSS_SYSROOT)
  file(GLOB CPACK_ECG_SHLIBS_PACKAGES LIST_DIRECTORIES true "${ECG_CROSS_SYSROOT}/packages/*")
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/deb-cross.cmake)
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# What deb-stage.cmake and deb-repack.cmake need to know.
set(CPACK_ECG_STRIP "${CMAKE_STRIP}")
set(CPACK_ECG_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_ECG_VERSION "${PROJECT_VERSION}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-stage.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-repack.cmake)

# Debian's documentation of each package, in a plain install too: the
# copyright file (DEP-5) and the changelog (compressed in the package).
foreach(pair IN ITEMS "ecg-tools;Unspecified" "libheartsim0;library" "libheartsim-dev;development"
                      "python3-heartsim;python")
  list(GET pair 0 package)
  list(GET pair 1 component)
  if(component IN_LIST CPACK_COMPONENTS_ALL)
    install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${PROJECT_SOURCE_DIR}/debian/changelog
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  endif()
endforeach()
include(CPack)
