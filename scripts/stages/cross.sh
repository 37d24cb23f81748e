#!/usr/bin/env bash
# cross.sh - the portability stage: for each of Debian's release
# architectures but this machine's own, a cross build with Debian's cross
# compiler (cmake/toolchains/), its programs run under qemu-user, or, for
# i386, natively by this x86-64 processor through the target's loader:
#   1. the target's libraries that the kit and the viewer link (the font
#      libraries, X11, GL) into a sysroot in the build folder, taken from
#      Debian's packages for that architecture with a private apt state and
#      unpacked with dpkg; nothing is installed on this machine, so its own
#      C library and Mesa stay as they are;
#   2. heartsim, wavescope and the suites that need no display: the
#      generator's (its library, its command line, the library check), the
#      loader's and the number scanner's, the viewer's entry, the kit's
#      headless one (otk_core), the gadget's, and the fuzz corpora
#      replayed; GoogleTest from /usr/src/googletest;
#   3. heartsim's default output, whose digest must be the native build's;
#   4. the suites, less the tests of cross-excluded.txt;
#   5. every package that cpack makes in the build (by glob: *.deb): each
#      named after the architecture and with it in its control file, its
#      programs the target's, lintian clean, and scripts/stages/check-package.sh's
#      checks (the two fresh builds that show it reproducible on arm64 and
#      clang-arm64 only, REPRODUCIBLE_ARCHES).
# clang-arm64 is arm64 built with clang instead of GCC, packaged alike.
#   scripts/stages/cross.sh [ARCH...]     (default: all of them, as listed below)
# CROSS_DIR (default build-cross) holds the sysroots and builds; NATIVE
# (default build) is the native build whose heartsim gives the digest;
# JOBS sets the parallelism.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cross_dir=${CROSS_DIR:-$root/build-cross}
native=${NATIVE:-$root/build}
jobs=${JOBS:-$(nproc)}
arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(arm64 armel armhf i386 mips64el ppc64el s390x clang-arm64)
reproducible_arches=" ${REPRODUCIBLE_ARCHES:-arm64 clang-arm64} "
fail() { echo "cross: $*" >&2; exit 1; }
say() { echo "cross: $*"; }

# The target's development packages the build needs (those of setup.sh);
# apt adds what they depend on.
dev_packages=(libfreetype-dev libfontconfig-dev libx11-dev libgl-dev libglu1-mesa-dev libxmu-dev
              libxtst-dev libpython3-dev pybind11-dev)
# Never taken from the target's archive: the cross compiler brings the C
# and C++ libraries, and no GL driver is needed (nothing draws); tools are
# this machine's. They stand in the private apt state as installed.
provided=(libc6 libc6-dev libc-dev-bin linux-libc-dev libcrypt1 libcrypt-dev libnsl-dev libnsl2
          libtirpc-dev libtirpc3 libgcc-s1 libstdc++6 gcc-12-base libglx-mesa0 libgl1-mesa-dri
          pkg-config pkgconf pkgconf-bin debconf sysvinit-utils)
shlibs_only=(libc6 libstdc++6 libgcc-s1)
# The suites of the stage: their test programs (each test's CTest label),
# and the programs they run.
suites=(generator_tests heartsim_program_tests heartsim_descriptor_tests otk_test gadget_test
        viewer_loader_test viewer_frame_test viewer_entry_test fuzz_arguments_replay
        fuzz_format_replay fuzz_load_signal_replay fuzz_loader_vs_fscanf_replay fuzz_gadget_replay)
programs=(heartsim wavescope needs_loader needs_cxx_runtime "${suites[@]}")
labels="^($(IFS='|'; echo "${suites[*]}")|needed_check)\$"

# Each target's toolchain file (cmake/toolchains/NAME.cmake) and what
# readelf calls its machine: a target more is a toolchain file, a line here
# and its name in the list of all above.
target_info() {
  case $1 in
    arm64) echo "aarch64-linux-gnu|AArch64" ;;
    armel) echo "arm-linux-gnueabi|ARM" ;;
    armhf) echo "arm-linux-gnueabihf|ARM" ;;
    i386) echo "i686-linux-gnu|Intel 80386" ;;
    mips64el) echo "mips64el-linux-gnuabi64|MIPS R3000" ;;
    ppc64el) echo "powerpc64le-linux-gnu|PowerPC64" ;;
    s390x) echo "s390x-linux-gnu|IBM S/390" ;;
    clang-arm64) echo "clang-aarch64-linux-gnu|AArch64" ;;
    *) fail "no toolchain file for the architecture $1" ;;
  esac
}
toolchain_of() { local info; info=$(target_info "$1"); echo "${info%%|*}"; }
machine_of() { local info; info=$(target_info "$1"); echo "${info#*|}"; }

# The exclusions for a target: one regular expression of test names, from
# the file's lines "WHERE<tab>NAME-REGEX<tab>REASON", WHERE being the
# target's name, or qemu for every target run under qemu-user ("" when
# none applies).
excluded_file=$root/scripts/stages/cross-excluded.txt
excluded_for() {
  awk -F'\t' -v arch="$1" -v qemu="$2" '!/^#/ && NF >= 3 && ($1 == arch || ($1 == "qemu" && qemu)) {print $2}' \
    "$excluded_file" | paste -sd'|' -
}

[ -x "$native/generator/heartsim" ] || fail "no native heartsim in $native (build it first)"
native_digest=$("$native/generator/heartsim" | sha256sum | cut -d' ' -f1)

# ---- 1. The sysroot -----------------------------------------------------------
# apt_for TOOL ARCH ARGS...: apt-get or apt-cache on a private state for
# ARCH, with this machine's Debian sources and keys.
apt_for() {
  local tool=$1 arch=$2 state=$cross_dir/$2/apt
  shift 2
  "$tool" -q -o Debug::NoLocking=1 -o APT::Architecture="$arch" -o APT::Architectures::="$arch" \
    -o Dir::State="$state/state" -o Dir::State::status="$state/state/status" \
    -o Dir::Cache="$state/cache" -o Dir::Etc::SourceList="$state/sources.list" \
    -o Dir::Etc::SourceParts="$state/sources.list.d" "$@"
}

make_sysroot() {
  local arch=$1 top=$cross_dir/$1
  local state=$top/apt sysroot=$top/sysroot debs=$top/debs
  mkdir -p "$state/state/lists/partial" "$state/cache/archives/partial" "$state/sources.list.d" "$debs"
  # This machine's Debian sources (those signed with Debian's archive key).
  : > "$state/sources.list"
  rm -f "$state/sources.list.d/"*
  local f found=0
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -q 'debian-archive-keyring' "$f" || continue
    cp "$f" "$state/sources.list.d/"
    found=1
  done
  [ $found = 1 ] || fail "no Debian source signed with debian-archive-keyring in /etc/apt"
  apt_for apt-get "$arch" update -qq > "$top/apt.log" 2>&1 || { cat "$top/apt.log" >&2; fail "apt-get update for $arch failed"; }
  # The stand-ins: each as installed at its archive version.
  : > "$state/state/status"
  local p version
  for p in "${provided[@]}"; do
    version=$(apt_for apt-cache "$arch" show --no-all-versions "$p" 2>/dev/null |
      sed -n 's/^Version: //p') || true
    [ -n "$version" ] || continue
    apt_for apt-cache "$arch" show --no-all-versions "$p" 2>/dev/null |
      awk '/^(Package|Version|Architecture|Multi-Arch|Provides):/' >> "$state/state/status"
    printf 'Status: install ok installed\n\n' >> "$state/state/status"
  done
  local wanted
  wanted=$(apt_for apt-get "$arch" install -s --no-install-recommends "${dev_packages[@]}" 2>"$top/apt.log" |
    awk '/^Inst / {print $2}') || { cat "$top/apt.log" >&2; fail "apt cannot resolve the packages for $arch"; }
  [ -n "$wanted" ] || fail "apt resolved no package for $arch"
  # The compiler's C and C++ libraries as packaged, for their shlibs only
  # (dpkg-shlibdeps).
  wanted="$wanted ${shlibs_only[*]}"
  local names
  names=$(tr ' ' '\n' <<<"$wanted" | sed '/^$/d' | sort -u)
  if [ -f "$sysroot/packages.txt" ] && [ "$(cat "$sysroot/packages.txt")" = "$names" ]; then
    return 0  # unpacked before, from the same packages
  fi
  (cd "$debs" && apt_for apt-get "$arch" download $names > "$top/download.log" 2>&1) ||
    { cat "$top/download.log" >&2; fail "apt-get download for $arch failed"; }
  rm -rf "$sysroot"
  mkdir -p "$sysroot/root" "$sysroot/packages"
  local deb package
  for package in $names; do
    deb=$(ls -t "$debs/${package}_"*"_$arch.deb" "$debs/${package}_"*_all.deb 2>/dev/null | head -n 1) || true
    [ -n "$deb" ] || fail "no downloaded package $package for $arch"
    [[ " ${shlibs_only[*]} " == *" $package "* ]] || dpkg-deb -x "$deb" "$sysroot/root"
    dpkg-deb -R "$deb" "$sysroot/packages/$package"
  done
  # The development links of the sysroot point into it, not into this
  # machine's /usr/lib (absolute links made relative).
  find "$sysroot/root" -type l -lname '/*' | while read -r link; do
    ln -sfn "$sysroot/root$(readlink "$link")" "$link"
  done
  echo "$names" > "$sysroot/packages.txt"
}

# ---- 2. to 5. Build, run, test, package -------------------------------------------
# configure TARGET DIR LOG OPTIONS...: the target's build folder DIR.
configure() {
  local target=$1 dir=$2 log=$3
  shift 3
  cmake -S "$root" -B "$dir" --toolchain "$root/cmake/toolchains/$(toolchain_of "$target").cmake" \
    -DECG_CROSS_SYSROOT="$cross_dir/${target#clang-}/sysroot" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DECG_BUILD_BENCH=OFF "$@" > "$log" 2>&1 || { cat "$log" >&2; fail "configuring $dir failed"; }
}
# machine_is TARGET FILE...: each ELF file is a program or library of TARGET.
machine_is() {
  local target=$1 file machine
  shift
  for file in "$@"; do
    machine=$(readelf -h "$file" | sed -n 's/^ *Machine: *//p')
    [ "$machine" = "$(machine_of "$target")" ] || fail "$target: ${file#"$cross_dir/"} is built for '$machine'"
  done
}

summary=()
for target in "${arches[@]}"; do
  t0=$SECONDS
  arch=${target#clang-}
  target_info "$target" > /dev/null
  top=$cross_dir/$target
  build=$top/build
  mkdir -p "$top"
  say "$target: sysroot"
  make_sysroot "$arch"
  say "$target: building ${programs[*]}"
  configure "$target" "$build" "$top/configure.log" -DECG_GTEST_SOURCE_DIR=/usr/src/googletest
  cmake --build "$build" -j"$jobs" --target "${programs[@]}" > "$top/build.log" 2>&1 ||
    { tail -n 60 "$top/build.log" >&2; fail "building $target failed (all in $top/build.log)"; }
  machine_is "$target" "$build/generator/heartsim" "$build/viewer/wavescope"
  emulator=$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$build/CMakeCache.txt" | tr ';' ' ')
  under=natively
  [[ ${emulator%% *} != */qemu-* ]] || under=qemu
  digest=$($emulator "$build/generator/heartsim" | sha256sum | cut -d' ' -f1)
  [ "$digest" = "$native_digest" ] || fail "$target: heartsim's output has digest $digest, the native one $native_digest"
  say "$target: heartsim's output is the native one (sha256 $digest)"
  excluded=$(excluded_for "$target" "$([ $under = qemu ] && echo yes)")
  exclude=()
  [ -z "$excluded" ] || exclude=(-E "$excluded")
  selected=$(ctest --test-dir "$build" -N -L "$labels" | sed -n 's/^Total Tests: //p')
  kept=$(ctest --test-dir "$build" -N -L "$labels" "${exclude[@]}" | sed -n 's/^Total Tests: //p')
  status=0
  ctest --test-dir "$build" -L "$labels" "${exclude[@]}" -j"$jobs" --output-on-failure \
    --timeout 600 > "$top/ctest.log" 2>&1 || status=$?
  result=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$top/ctest.log" || echo "no result")
  if [ $status -ne 0 ]; then
    cat "$top/ctest.log" >&2
    fail "$target: the suites failed: $result"
  fi
  failed=$(sed -n 's/.* \([0-9]*\) tests failed out of.*/\1/p' <<<"$result")
  say "$target: $result ($under); $((selected - kept)) excluded (scripts/stages/cross-excluded.txt)"

  # The packages, from a build of the programs alone, as a package is made.
  say "$target: the Debian packages"
  package=$top/package
  rm -f "$package"/*.deb
  configure "$target" "$package" "$top/package-configure.log" -DECG_BUILD_TESTS=OFF
  cmake --build "$package" -j"$jobs" > "$top/package-build.log" 2>&1 ||
    { tail -n 60 "$top/package-build.log" >&2; fail "building $target's programs failed"; }
  reproducible=no
  [[ $reproducible_arches != *" $target "* ]] || reproducible=yes
  check_status=0
  REPRODUCIBLE=$reproducible "$root/scripts/stages/check-package.sh" "$package" > "$top/package.log" 2>&1 ||
    check_status=$?
  sed "s/^/  /" "$top/package.log"
  [ $check_status -eq 0 ] || fail "$target: the package's checks failed"
  debs=("$package"/*.deb)
  [ -f "${debs[0]}" ] || fail "$target: cpack made no package in $package"
  names=()
  for deb in "${debs[@]}"; do
    name=${deb##*/}
    field=$(dpkg-deb -f "$deb" Architecture)
    { [[ $name == *_"$arch".deb ]] && [ "$field" = "$arch" ]; } ||
      { [[ $name == *_all.deb ]] && [ "$field" = all ]; } ||
      fail "$target: $name says Architecture: $field, not $arch"
    rm -rf "$top/unpacked" && dpkg-deb -x "$deb" "$top/unpacked"
    mapfile -t elves < <(find "$top/unpacked" -type f -exec sh -c \
      'for f; do [ "$(head -c 4 "$f" | od -An -tx1 | tr -d " ")" = 7f454c46 ] && echo "$f"; done' sh {} +)
    [ ${#elves[@]} -eq 0 ] || machine_is "$target" "${elves[@]}"
    names+=("$name")
  done
  rm -rf "$top/unpacked"
  # As check-package.sh lints, with its one tag let pass for a clang build.
  accepted=()
  [[ $target != clang-* ]] || accepted=(--suppress-tags hardening-no-fortify-functions)
  lintian_status=0
  lintian --pedantic --display-info --display-experimental --show-overrides "${accepted[@]}" \
    --fail-on error,warning,info,pedantic,experimental,override "${debs[@]}" > "$top/lintian.log" 2>&1 ||
    lintian_status=$?
  tags=$(grep -v '^running with root privileges is not recommended!$' "$top/lintian.log" || true)
  [ $lintian_status -eq 0 ] && [ -z "$tags" ] || fail "$target: lintian on ${names[*]} (exit $lintian_status):
$tags"
  say "$target: ${names[*]}: the target's architecture and programs, lintian clean"
  summary+=("$(printf '%-12s %s  %d passed, %d failed, %d excluded  %s: lintian clean  %d s' \
    "$target" "$digest" $((kept - failed)) "$failed" $((selected - kept)) "${names[*]}" $((SECONDS - t0)))")
done
say "target       heartsim sha256                                                    suites  packages  time"
for line in "${summary[@]}"; do say "$line"; done
