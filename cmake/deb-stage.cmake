# deb-stage.cmake - run by CPack on its staging tree before the packages are
# made (CPACK_PRE_BUILD_SCRIPTS), after the install has stripped the
# programs and libraries of their symbols and debug information
# (CPACK_STRIP_FILES); each component stands in a folder of its own:
#   - strips every program and shared object of .comment and .note too, as
#     Debian's dh_strip does (.comment is the compiler's name, .note an old
#     kind of note; the build ID and the ABI and property notes are
#     sections of their own, .note.*, and stay);
#   - compresses the manual pages and the changelogs with gzip -9n, as
#     Debian packages ship them (no name or time stamp inside).
cmake_policy(SET CMP0057 NEW)  # IN_LIST in a script
file(GLOB stages LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT stages)
  message(FATAL_ERROR "no component was installed in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${status})")
  endif()
endfunction()
set(programs "")
foreach(stage IN LISTS stages)
  file(GLOB_RECURSE objects "${stage}/bin/*" "${stage}/lib/*.so*")
  foreach(file IN LISTS objects)
    if(NOT IS_SYMLINK "${file}")
      run("${CPACK_ECG_STRIP}" --remove-section=.comment --remove-section=.note "${file}")
      get_filename_component(name "${file}" NAME)
      list(APPEND programs "${name}")
    endif()
  endforeach()
  file(GLOB_RECURSE pages "${stage}/share/man/*")
  file(GLOB changelogs "${stage}/share/doc/*/changelog")
  foreach(file IN LISTS pages changelogs)
    run(gzip -9nf "${file}")
  endforeach()
endforeach()
foreach(program heartsim wavescope)
  if(NOT program IN_LIST programs)
    message(FATAL_ERROR "the program ${program} was not installed")
  endif()
endforeach()
