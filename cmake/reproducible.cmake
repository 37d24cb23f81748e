# reproducible.cmake - nothing of the build's place goes into what it makes:
# the folders are recorded as "." wherever the compiler would write them
# (debug information, __FILE__), so two builds of one commit in two folders
# give the same objects, the same programs and so the same build IDs (the
# GNU build ID is a hash of the whole linked file, debug information
# included, stripped only later). Three maps, the most specific last, as
# GCC tries the last one first: the source folder, the build folder (which
# may lie inside it), and the target's own build folder, which is where
# Make compiles it (Ninja compiles in the build folder): with it the
# compile folder is "." under either generator.
# Time: no source uses __DATE__ or __TIME__ (Debian's -Wdate-time, from
# hardening.cmake, would say so); the package's times come from
# SOURCE_DATE_EPOCH (source-date-epoch.cmake, at packaging time).
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=."
                    "-ffile-prefix-map=$<TARGET_PROPERTY:BINARY_DIR>=.")
# A cross build's sysroot (cmake/toolchains/) is the target's root folder:
# its headers are recorded as the target's /usr/include, wherever the
# sysroot lies (inside the source folder or not). Added last, so tried first.
if(ECG_CROSS_SYSROOT)
  add_compile_options("-ffile-prefix-map=${ECG_CROSS_SYSROOT}/root=")
endif()
