#!/usr/bin/env bash
# cross.sh - the portability stage: for each architecture, a cross build
# with Debian's cross compiler (cmake/toolchains/), run under qemu-user:
#   1. the target's libraries that the kit and the viewer link (the font
#      libraries, X11, GL) into a sysroot in the build folder, taken from
#      Debian's packages for that architecture with a private apt state and
#      unpacked with dpkg; nothing is installed on this machine, so its own
#      C library and Mesa stay as they are;
#   2. heartsim and the suites that need no display: the generator's (its
#      library, its command line, the library check), the loader's and the
#      number scanner's, the kit's headless one (otk_core), the gadget's,
#      and the fuzz corpora replayed; GoogleTest from /usr/src/googletest;
#   3. heartsim's default output, whose digest must be the native build's;
#   4. the suites under qemu-user, less the tests of cross-excluded.txt;
#   5. on arm64 also the Debian package (scripts/check-package.sh), to show
#      that a cross build packages as its own architecture.
#   scripts/cross.sh [ARCH...]     (default: arm64 armhf i386 s390x)
# CROSS_DIR (default build-cross) holds the sysroots and builds; NATIVE
# (default build) is the native build whose heartsim gives the digest;
# JOBS sets the parallelism.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cross_dir=${CROSS_DIR:-$root/build-cross}
native=${NATIVE:-$root/build}
jobs=${JOBS:-$(nproc)}
arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(arm64 armhf i386 s390x)
fail() { echo "cross: $*" >&2; exit 1; }
say() { echo "cross: $*"; }

# The target's development packages the build needs (those of setup.sh);
# apt adds what they depend on.
dev_packages=(libfreetype-dev libfontconfig-dev libx11-dev libgl-dev libglu1-mesa-dev libxmu-dev
              libxtst-dev)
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
        viewer_loader_test viewer_frame_test fuzz_arguments_replay fuzz_format_replay
        fuzz_load_signal_replay fuzz_loader_vs_fscanf_replay fuzz_gadget_replay)
programs=(heartsim needs_loader needs_cxx_runtime "${suites[@]}")
labels="^($(IFS='|'; echo "${suites[*]}")|needed_check)\$"

triplet_of() {
  case $1 in
    arm64) echo aarch64-linux-gnu ;;
    armhf) echo arm-linux-gnueabihf ;;
    i386) echo i686-linux-gnu ;;
    s390x) echo s390x-linux-gnu ;;
    *) fail "no toolchain file for the architecture $1" ;;
  esac
}

# What readelf calls the architecture's machine.
machine_of() {
  case $1 in
    arm64) echo AArch64 ;;
    armhf) echo ARM ;;
    i386) echo "Intel 80386" ;;
    s390x) echo "IBM S/390" ;;
  esac
}

# The exclusions for an architecture: one regular expression of test
# names, from the file's lines "ARCH<tab>NAME-REGEX<tab>REASON".
excluded_file=$root/scripts/cross-excluded.txt
excluded_for() {
  local regex
  regex=$(awk -F'\t' -v arch="$1" '!/^#/ && NF >= 3 && ($1 == "*" || $1 == arch) {print $2}' \
    "$excluded_file" | paste -sd'|' -)
  [ -n "$regex" ] || fail "no exclusions for $1 read from $excluded_file"
  echo "$regex"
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

# ---- 2. to 5. Build, run, test ---------------------------------------------------
summary=()
for arch in "${arches[@]}"; do
  t0=$SECONDS
  triplet=$(triplet_of "$arch")
  top=$cross_dir/$arch
  build=$top/build
  say "$arch: sysroot"
  make_sysroot "$arch"
  targets=("${programs[@]}")
  say "$arch: building ${targets[*]}"
  cmake -S "$root" -B "$build" --toolchain "$root/cmake/toolchains/$triplet.cmake" \
    -DECG_CROSS_SYSROOT="$top/sysroot" -DECG_GTEST_SOURCE_DIR=/usr/src/googletest \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DECG_BUILD_BENCH=OFF > "$top/configure.log" 2>&1 ||
    { cat "$top/configure.log" >&2; fail "configuring $arch failed"; }
  cmake --build "$build" -j"$jobs" --target "${targets[@]}" > "$top/build.log" 2>&1 ||
    { tail -n 60 "$top/build.log" >&2; fail "building $arch failed (all in $top/build.log)"; }
  machine=$(readelf -h "$build/generator/heartsim" | sed -n 's/^ *Machine: *//p')
  [ "$machine" = "$(machine_of "$arch")" ] || fail "$arch: heartsim is built for '$machine'"
  emulator=$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$build/CMakeCache.txt" | tr ';' ' ')
  digest=$($emulator "$build/generator/heartsim" | sha256sum | cut -d' ' -f1)
  [ "$digest" = "$native_digest" ] || fail "$arch: heartsim's output has digest $digest, the native one $native_digest"
  say "$arch: heartsim's output is the native one (sha256 $digest)"
  excluded=$(excluded_for "$arch")
  selected=$(ctest --test-dir "$build" -N -L "$labels" | sed -n 's/^Total Tests: //p')
  kept=$(ctest --test-dir "$build" -N -L "$labels" -E "$excluded" | sed -n 's/^Total Tests: //p')
  status=0
  ctest --test-dir "$build" -L "$labels" -E "$excluded" -j"$jobs" --output-on-failure \
    --timeout 600 > "$top/ctest.log" 2>&1 || status=$?
  result=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$top/ctest.log" || echo "no result")
  if [ $status -ne 0 ]; then
    cat "$top/ctest.log" >&2
    fail "$arch: the suites failed: $result"
  fi
  say "$arch: $result; $((selected - kept)) excluded (scripts/cross-excluded.txt)"
  if [ "$arch" = arm64 ]; then
    # From a build of the programs alone, as a package is made.
    say "$arch: the Debian package"
    package=$top/package
    cmake -S "$root" -B "$package" --toolchain "$root/cmake/toolchains/$triplet.cmake" \
      -DECG_CROSS_SYSROOT="$top/sysroot" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DECG_BUILD_TESTS=OFF \
      -DECG_BUILD_BENCH=OFF > "$top/package-configure.log" 2>&1 ||
      { cat "$top/package-configure.log" >&2; fail "configuring $arch's package build failed"; }
    cmake --build "$package" -j"$jobs" > "$top/package-build.log" 2>&1 ||
      { tail -n 60 "$top/package-build.log" >&2; fail "building $arch's programs failed"; }
    check_status=0
    "$root/scripts/check-package.sh" "$package" > "$top/package.log" 2>&1 || check_status=$?
    cat "$top/package.log"
    [ $check_status -eq 0 ] || fail "$arch: the package's checks failed"
    deb=$(ls "$package"/ecg-tools_*_"$arch".deb)
    rm -rf "$top/unpacked" && dpkg-deb -x "$deb" "$top/unpacked"
    for program in heartsim wavescope; do
      kind=$(file -b "$top/unpacked/usr/bin/$program")
      say "$arch: ${deb##*/}: /usr/bin/$program: $kind"
      grep -q 'ARM aarch64' <<<"$kind" || fail "$arch: /usr/bin/$program in ${deb##*/} is not an arm64 program"
    done
  fi
  summary+=("$arch: heartsim sha256 $digest; $result, $((selected - kept)) excluded; $((SECONDS - t0)) s")
done
for line in "${summary[@]}"; do say "$line"; done
