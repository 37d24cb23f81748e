# presets.sh - sourced by the scripts: the build folder of a configure
# preset, from CMakePresets.json (through cmake/preset-dir.cmake).
#   . "$root/scripts/lib/presets.sh"
#   build=$(preset_dir normal)
preset_dir() {
  cmake -DPRESET="$1" -P "$(dirname "${BASH_SOURCE[0]}")/../../cmake/preset-dir.cmake"
}
