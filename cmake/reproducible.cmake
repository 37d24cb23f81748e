# reproducible.cmake - nothing of the build's place goes into what it makes:
# the source and build folders are recorded as "." wherever the compiler
# would write them (debug information, __FILE__), so two builds of one
# commit in two folders give the same objects, the same programs and so the
# same build IDs (the GNU build ID is a hash of the linked file, debug
# information included). The build folder comes last: GCC tries the last
# map first, and the build folder may lie inside the source folder.
# Time: no source uses __DATE__ or __TIME__ (Debian's -Wdate-time, from
# hardening.cmake, would say so); the package's times come from
# SOURCE_DATE_EPOCH (source-date-epoch.cmake, at packaging time).
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
