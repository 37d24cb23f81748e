# gzip-man-pages.cmake - run by CPack on its staging tree before the
# package is made: compresses the installed manual pages (gzip -9n: no
# name or time stamp inside, so the package does not change between builds).
set(man1 "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/man/man1")
foreach(page heartsim.1 wavescope.1)
  if(NOT EXISTS "${man1}/${page}")
    message(FATAL_ERROR "the manual page ${man1}/${page} was not installed")
  endif()
  execute_process(COMMAND gzip -9nf "${man1}/${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9nf ${man1}/${page} failed (${status})")
  endif()
endforeach()
