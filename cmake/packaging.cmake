# packaging.cmake - one Debian package of both programs and their manual
# pages: `cpack -G DEB` in the build folder. The package is native (its
# version, from debian/changelog through project(), has no Debian revision)
# and is made so that Debian's checks pass (scripts/check-package.sh):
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
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "synthetic ECG generator and scrolling signal viewer")
# The long description under the summary line; CPack indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "heartsim writes a pseudo-random but physiologically shaped ECG signal,
one number per line; wavescope shows any list of numbers as a scrolling
strip chart in an OpenGL window under X11. The usual use is
heartsim | wavescope.")
set(ECG_PACKAGE_MAINTAINER "${ECG_CHANGELOG_MAINTAINER}"
    CACHE STRING "Maintainer field of the Debian package (default: the newest debian/changelog entry's)")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ECG_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The target's architecture (debian-arch.cmake), not this machine's.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${ECG_DEB_HOST_ARCH}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # ecg-tools_<version>_<arch>.deb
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
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-stage.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-repack.cmake)

# Debian's documentation of the package, in a plain install too: the
# copyright file (DEP-5) and the changelog (compressed in the package).
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${PROJECT_SOURCE_DIR}/debian/changelog
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/ecg-tools)
include(CPack)
