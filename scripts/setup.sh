#!/usr/bin/env bash
# Installs, with apt-get, what this machine lacks of one of two sets:
#   scripts/setup.sh run    building and running the two programs (the main
#                           job, scripts/run.sh): compilers, CMake, the X11,
#                           GL, font libraries, and the virtual X server and
#                           screenshot tools for a machine without a display
#   scripts/setup.sh [test] that and everything the tests, benchmarks,
#                           package checks, linters and fuzzers need
# Uses sudo when not run as root. Safe to run again; says nothing when
# everything is there.
set -euo pipefail

run_packages=(
  build-essential cmake pkg-config
  libx11-dev libgl-dev libglu1-mesa-dev libxmu-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core libgl1-mesa-dri
  xvfb xauth x11-utils imagemagick  # no display: the virtual server, the window finder, import
  python3-dev pybind11-dev python3-numpy  # the Python module
)
test_packages=(
  git
  libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev
  xdotool faketime valgrind cppcheck clang clang-tidy
  dpkg-dev file mesa-utils
  lintian man-db diffoscope-minimal ninja-build  # the package's checks
  python3-pytest  # the Python module's tests
  xserver-xephyr openbox i3-wm  # the window tests' sessions: a nested server, two window managers
  # The portability stage (scripts/stages/cross.sh): Debian's cross compilers (and
  # clang for one of them, above), qemu-user to run what they build,
  # GoogleTest's sources to build with them.
  g++-aarch64-linux-gnu g++-arm-linux-gnueabi g++-arm-linux-gnueabihf g++-i686-linux-gnu
  g++-mips64el-linux-gnuabi64 g++-powerpc64le-linux-gnu g++-s390x-linux-gnu
  qemu-user googletest
)

set_name=${1:-test}
case $set_name in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh [run|test]" >&2; exit 2 ;;
esac

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
updated=no

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

update_once() {
  [ $updated = yes ] || $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  updated=yes
}
install() {
  echo "setup: installing $*"
  update_once
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
}

missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
[ ${#missing[@]} -eq 0 ] || install "${missing[@]}"

[ "$set_name" = test ] || exit 0

# libFuzzer's runtime belongs to the installed clang: some releases ship it
# with clang itself, later ones in libclang-rt-N-dev for clang's major
# version N.
resource_dir=$(clang -print-resource-dir)
has_fuzzer() { find "$resource_dir" -name 'libclang_rt.fuzzer*.a' -print -quit 2>/dev/null | grep -q .; }
if ! has_fuzzer; then
  major=$(clang -dumpversion | cut -d. -f1)
  runtime=libclang-rt-$major-dev
  update_once
  if [ -z "$(apt-cache show --no-all-versions "$runtime" 2>/dev/null)" ]; then
    echo "setup: clang $major has no libFuzzer runtime and there is no package $runtime" >&2
    exit 1
  fi
  install "$runtime"
  has_fuzzer || { echo "setup: $runtime did not bring libFuzzer for clang $major" >&2; exit 1; }
fi
