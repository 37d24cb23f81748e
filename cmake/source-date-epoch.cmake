# source-date-epoch.cmake - sets the environment's SOURCE_DATE_EPOCH, the
# reproducible-builds convention for "the time of this source", when the
# caller has not set it: the time of the commit checked out in
# ECG_SOURCE_DIR, else the date of the newest debian/changelog entry (a
# source tree without git). Included by CPack's scripts (packaging.cmake),
# so that a package made long after the configure still takes the time of
# the commit it is made from.
# Sets `var` to what the command prints, or to "" when it fails.
function(ecg_command_output var)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out RESULT_VARIABLE status ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    set(out "")
  endif()
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch "")
  find_program(ECG_GIT git)
  if(ECG_GIT AND EXISTS "${ECG_SOURCE_DIR}/.git")
    ecg_command_output(epoch ${ECG_GIT} -C "${ECG_SOURCE_DIR}" log -1 --format=%ct)
  endif()
  if(epoch STREQUAL "")
    ecg_command_output(epoch dpkg-parsechangelog -l "${ECG_SOURCE_DIR}/debian/changelog"
                       -S Timestamp)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set, and neither git nor "
                        "${ECG_SOURCE_DIR}/debian/changelog gives the source's time")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
