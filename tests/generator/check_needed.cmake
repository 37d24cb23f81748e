# check_needed.cmake - fails unless every shared library that PROGRAM names
# as NEEDED is one of ALLOWED (a ;-list of sonames or regular expressions
# matching whole sonames).
#   cmake -DREADELF=... -DPROGRAM=... -DALLOWED=... -P check_needed.cmake
execute_process(COMMAND "${READELF}" --dynamic "${PROGRAM}"
                RESULT_VARIABLE status OUTPUT_VARIABLE dynamic ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READELF} --dynamic ${PROGRAM} failed (${status}): ${errors}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" lines "${dynamic}")
if(NOT lines)
  # A program with no dynamic section would pass below without a check.
  message(FATAL_ERROR "${PROGRAM} names no shared library at all:\n${dynamic}")
endif()
set(unexpected "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE ".*\\[([^]]*)\\]" "\\1" soname "${line}")
  set(allowed FALSE)
  foreach(pattern IN LISTS ALLOWED)
    if(soname MATCHES "^(${pattern})$")
      set(allowed TRUE)
    endif()
  endforeach()
  if(allowed)
    message(STATUS "NEEDED ${soname}")
  else()
    list(APPEND unexpected "${soname}")
  endif()
endforeach()
if(unexpected)
  message(FATAL_ERROR "${PROGRAM} needs ${unexpected}; only ${ALLOWED} may be needed")
endif()
