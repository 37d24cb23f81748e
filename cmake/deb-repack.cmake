# deb-repack.cmake - run by CPack on each package it has made
# (CPACK_POST_BUILD_SCRIPTS): makes the .deb again with dpkg-deb from the
# same files and control files, so that two builds of one commit give the
# same bytes. CPack's own .deb carries the time of the build in its ar and
# tar members and the modes the files had on disk; dpkg-deb, given
# SOURCE_DATE_EPOCH, writes that time into the ar members and clamps the
# files' times to it, lists the files sorted, and with --root-owner-group
# makes root the owner of all. Here every time is set to SOURCE_DATE_EPOCH
# (not only clamped: a source file older than its commit keeps no time of
# its own), and every mode to 0755 (folders, the programs) or 0644 (the
# rest), whatever the umask. One compressor thread: xz splits its output by
# threads, and the package must not depend on the machine's processors.
set(ECG_SOURCE_DIR "${CPACK_ECG_SOURCE_DIR}")
include("${CPACK_ECG_SOURCE_DIR}/cmake/source-date-epoch.cmake")
set(epoch "$ENV{SOURCE_DATE_EPOCH}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  list(JOIN ARGN " " command)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${command} failed (${status}):\n${errors}")
  elseif(NOT errors STREQUAL "")
    message(WARNING "${command}:\n${errors}")
  endif()
endfunction()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/repack")
  file(REMOVE_RECURSE "${tree}")
  run(dpkg-deb --raw-extract "${deb}" "${tree}")
  file(GLOB_RECURSE paths LIST_DIRECTORIES true "${tree}/*")
  foreach(path IN LISTS paths)
    file(RELATIVE_PATH name "${tree}" "${path}")
    if(IS_SYMLINK "${path}")
      message(FATAL_ERROR "${deb} holds a symbolic link, ${name}, that this script does not expect")
    elseif(IS_DIRECTORY "${path}" OR name MATCHES "^usr/bin/[^/]+$")
      file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    else()
      file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
  endforeach()
  file(CHMOD "${tree}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                   GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  run(touch --no-dereference --date=@${epoch} "${tree}" ${paths})
  run(dpkg-deb --root-owner-group -Zxz -z9 --threads-max=1 --build "${tree}" "${deb}.new")
  file(RENAME "${deb}.new" "${deb}")
  file(REMOVE_RECURSE "${tree}")
endforeach()
