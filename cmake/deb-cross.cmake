# deb-cross.cmake - read by CPack (CPACK_PROJECT_CONFIG_FILE) in a cross
# build with a sysroot: dpkg-shlibdeps works out the package's Depends from
# the target's library packages as unpacked there (dpkg-deb -R, each with
# its shlibs and symbols files, in ${ECG_CROSS_SYSROOT}/packages), since
# none of them is installed on this machine.
# DEB_HOST_ARCH makes it search the target's multiarch folders.
set(ENV{DEB_HOST_ARCH} "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
find_program(ecg_dpkg_shlibdeps dpkg-shlibdeps REQUIRED)
set(SHLIBDEPS_EXECUTABLE ${ecg_dpkg_shlibdeps})
foreach(dir IN LISTS CPACK_ECG_SHLIBS_PACKAGES)
  list(APPEND SHLIBDEPS_EXECUTABLE "-S${dir}")
endforeach()
