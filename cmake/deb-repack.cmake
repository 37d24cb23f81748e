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
# rest), whatever the umask; symbolic links (a shared library's names) keep
# theirs. One compressor thread: xz splits its output by threads, and the
# package must not depend on the machine's processors.
# A package with a shared library gets Debian's control files for it: the
# shlibs and symbols files (each exported symbol since this version) and
# the ldconfig trigger in place of the maintainer scripts that CPack
# writes to call ldconfig.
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
  execute_process(COMMAND dpkg-deb -f "${deb}" Package OUTPUT_VARIABLE package
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(DEFINED CPACK_ECG_SUMMARY_${package})
    file(READ "${tree}/DEBIAN/control" control)
    string(REGEX REPLACE "\nDescription: [^\n]*" "\nDescription: ${CPACK_ECG_SUMMARY_${package}}"
           control "${control}")
    file(WRITE "${tree}/DEBIAN/control" "${control}")
  endif()
  file(GLOB libraries "${tree}/usr/lib/*/lib*.so.[0-9]*.*")
  if(libraries)
    file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
    file(WRITE "${tree}/DEBIAN/triggers" "activate-noawait ldconfig\n")
    string(REGEX REPLACE "[0-9]+$" "-dev" package_dev "${package}")
    set(shlibs "")
    set(symbols "")
    foreach(library IN LISTS libraries)
      execute_process(COMMAND readelf -d "${library}" OUTPUT_VARIABLE dynamic)
      string(REGEX MATCH "Library soname: \\[([^]]+)\\]" _ "${dynamic}")
      set(soname "${CMAKE_MATCH_1}")
      string(REGEX MATCH "^(.*)\\.so\\.([0-9]+)$" _ "${soname}")
      string(APPEND shlibs "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${package} (>= ${CPACK_ECG_VERSION})\n")
      string(APPEND symbols "${soname} ${package} #MINVER#\n* Build-Depends-Package: ${package_dev}\n")
      execute_process(COMMAND readelf --dyn-syms -W "${library}" OUTPUT_VARIABLE table)
      # Defined symbols only: the libraries it takes from are UND.
      string(REPLACE ";" "," table "${table}")
      string(REPLACE "\n" ";" lines "${table}")
      set(names "")
      foreach(line IN LISTS lines)
        if(line MATCHES " UND " OR NOT line MATCHES " ([^ ]+@@?[A-Za-z0-9_.]+)$")
          continue()
        endif()
        list(APPEND names "${CMAKE_MATCH_1}")
      endforeach()
      list(REMOVE_DUPLICATES names)
      list(SORT names)
      foreach(symbol IN LISTS names)
        string(REPLACE "@@" "@" symbol "${symbol}")
        string(APPEND symbols " ${symbol} ${CPACK_ECG_VERSION}\n")
      endforeach()
    endforeach()
    file(WRITE "${tree}/DEBIAN/shlibs" "${shlibs}")
    file(WRITE "${tree}/DEBIAN/symbols" "${symbols}")
  endif()
  file(GLOB_RECURSE paths LIST_DIRECTORIES true "${tree}/*")
  foreach(path IN LISTS paths)
    file(RELATIVE_PATH name "${tree}" "${path}")
    if(IS_SYMLINK "${path}")
      if(NOT name MATCHES "^usr/lib/[^/]+/lib[^/]+\\.so(\\.[0-9]+)?$")
        message(FATAL_ERROR "${deb} holds a symbolic link, ${name}, that this script does not expect")
      endif()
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
