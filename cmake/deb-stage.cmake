# deb-stage.cmake - run by CPack on its staging tree before the package is
# made (CPACK_PRE_BUILD_SCRIPTS), after the install has stripped the
# programs of their symbols and debug information (CPACK_STRIP_FILES):
#   - strips the programs of .comment and .note too, as Debian's dh_strip
#     does (.comment is the compiler's name, .note an old kind of note; the
#     build ID and the ABI and property notes are sections of their own,
#     .note.*, and stay);
#   - compresses the manual pages and the changelog with gzip -9n, as Debian
#     packages ship them (no name or time stamp inside).
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
foreach(program heartsim wavescope)
  set(file "${stage}/bin/${program}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "the program ${file} was not installed")
  endif()
  execute_process(COMMAND "${CPACK_ECG_STRIP}" --remove-section=.comment --remove-section=.note "${file}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_ECG_STRIP} --remove-section=.comment --remove-section=.note ${file} failed (${status})")
  endif()
endforeach()
foreach(file share/man/man1/heartsim.1 share/man/man1/wavescope.1 share/doc/ecg-tools/changelog)
  if(NOT EXISTS "${stage}/${file}")
    message(FATAL_ERROR "${stage}/${file} was not installed")
  endif()
  execute_process(COMMAND gzip -9nf "${stage}/${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9nf ${stage}/${file} failed (${status})")
  endif()
endforeach()
