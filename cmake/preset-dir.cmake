# cmake -DPRESET=NAME -P cmake/preset-dir.cmake: prints the build folder of
# the configure preset NAME, as CMakePresets.json (its one home) names it,
# so that the scripts name no build folder of their own.
get_filename_component(source_dir "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
file(READ "${source_dir}/CMakePresets.json" presets)
string(JSON count LENGTH "${presets}" configurePresets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${presets}" configurePresets ${i} name)
  if(name STREQUAL PRESET)
    string(JSON dir GET "${presets}" configurePresets ${i} binaryDir)
    string(REPLACE "\${sourceDir}" "${source_dir}" dir "${dir}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${dir}")
    return()
  endif()
endforeach()
message(FATAL_ERROR "no configure preset ${PRESET}")
