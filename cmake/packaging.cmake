# packaging.cmake - one Debian package of both programs and their manual
# pages: `cpack -G DEB` in the build folder.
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
set(ECG_PACKAGE_MAINTAINER "Seed b1e77d87 maintainers <maintainers@users.noreply.c-seed-b1e77d87.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ECG_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # ecg-tools_<version>_<arch>.deb
# Depends comes from the libraries the programs name (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Manual pages go compressed with gzip -9n, as Debian packages ship them.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/gzip-man-pages.cmake)
include(CPack)
