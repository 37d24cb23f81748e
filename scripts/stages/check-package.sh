#!/usr/bin/env bash
# Builds the Debian packages from a finished build (cpack -G DEB in the
# build folder: ecg-tools, libheartsim0, libheartsim-dev and, where the
# build has the Python module, python3-heartsim) and checks every one as
# Debian would:
#   1. what each holds: ecg-tools exactly both programs in /usr/bin and
#      both compressed manual pages, the library package the shared library
#      under its soname, the development package the header, the .so link,
#      heartsim.pc and heartsim(3), the Python package the module; each its
#      copyright file (DEP-5) and changelog; their fields; one version in
#      debian/changelog, project(), the packages, the manual pages' headers
#      and heartsim's help;
#   2. lintian --pedantic -I --display-experimental on all of them: any tag
#      at all fails;
#   3. the programs, the library and the module: hardened (lintian's
#      checks, and PIE, BIND_NOW and RELRO read here), stripped of .comment
#      and .note; heartsim and the library needing only libc and libm (and
#      the dynamic loader, part of the C library, where the architecture
#      needs it: arm64);
#   4. man --warnings on the manual pages: silent;
#   4b. installed into a clean root, all packages unpacked together (and
#      the build installed with cmake --install into an empty prefix): a C
#      program built with pkg-config's flags against it, run natively, and
#      `import heartsim` from it giving heartsim's signal;
#   5. reproducible: the same source built again in two fresh folders (other
#      paths for the source, through a symbolic link, and for the build;
#      the programs only; the second under faketime two hours later, and
#      with Ninja where installed, the first with Make) gives the same .deb
#      bytes as the first, and as BUILD_DIR's; on a difference diffoscope,
#      where installed, shows where (REPRODUCIBLE=no: not checked).
# A cross build (scripts/stages/cross.sh) is checked alike: its package has the
# target's architecture, its programs run under the build's emulator, and
# the fresh builds use its toolchain file and sysroot.
#   scripts/stages/check-package.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
jobs=${JOBS:-$(nproc)}
fail() { echo "check-package: $*" >&2; exit 1; }
say() { echo "check-package: $*"; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
arch=$(cache ECG_DEB_HOST_ARCH)
[ -n "$arch" ] || arch=$(dpkg --print-architecture)
# How the target's programs run here ("" natively), and what a fresh build
# of the same target needs.
emulator=$(cache CMAKE_CROSSCOMPILING_EMULATOR | tr ';' ' ')
target_options=()
for variable in CMAKE_TOOLCHAIN_FILE ECG_CROSS_SYSROOT; do
  value=$(cache $variable)
  [ -z "$value" ] || target_options+=("-D$variable=$value")
done
# The libraries' multiarch folder, lib/<multiarch> (CMakeLists.txt).
multiarch=$(cache CMAKE_INSTALL_LIBDIR)
multiarch=${multiarch#lib/}
[[ $multiarch == *-linux-* ]] || fail "CMAKE_INSTALL_LIBDIR in $build/CMakeCache.txt is not lib/<multiarch>"
packages=(ecg-tools libheartsim0 libheartsim-dev)
[ "$(cache ECG_PYTHON_MODULE)" != ON ] || packages+=(python3-heartsim)
name="ecg-tools_${version}_${arch}.deb"
deb="$build/$name"
deb_of() { echo "$build/$1_${version}_${arch}.deb"; }

# make_package DIR [PREFIX...]: cpack -G DEB in the build folder DIR (under
# PREFIX, faketime, if given): every package of the list, and no other.
make_package() {
  local dir=$1 package
  shift
  rm -f "$dir"/*.deb
  (cd "$dir" && "$@" cpack -G DEB) > "$dir/cpack.log" 2>&1 \
    || { cat "$dir/cpack.log" >&2; fail "cpack failed in $dir"; }
  for package in "${packages[@]}"; do
    [ -f "$dir/${package}_${version}_${arch}.deb" ] || fail "cpack made no $dir/${package}_${version}_${arch}.deb"
  done
  [ "$(ls "$dir"/*.deb | wc -l)" -eq ${#packages[@]} ] || fail "cpack made other packages: $(ls "$dir"/*.deb)"
}
make_package "$build"

# 1. Files: the whole list, so that nothing else slips into the package.
expected="./usr/
./usr/bin/
./usr/bin/heartsim
./usr/bin/wavescope
./usr/share/
./usr/share/doc/
./usr/share/doc/ecg-tools/
./usr/share/doc/ecg-tools/changelog.gz
./usr/share/doc/ecg-tools/copyright
./usr/share/man/
./usr/share/man/man1/
./usr/share/man/man1/heartsim.1.gz
./usr/share/man/man1/wavescope.1.gz"
listing=$(dpkg-deb -c "$deb")
files=$(awk '$6 != "./" {print $6}' <<<"$listing" | sort)
[ "$files" = "$expected" ] || fail "unexpected contents:
$listing"
for program in heartsim wavescope; do
  grep -Eq "^-rwxr-xr-x root/root .* \./usr/bin/$program\$" <<<"$listing" \
    || fail "/usr/bin/$program is not an executable owned by root"
done
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for page in heartsim wavescope; do
  text=$(gzip -dc "$unpacked/usr/share/man/man1/$page.1.gz") || fail "$page.1.gz cannot be uncompressed"
  grep -q '^\.TH ' <<<"$text" || fail "$page.1.gz is not a manual page"
done
doc="$unpacked/usr/share/doc/ecg-tools"
gzip -dc "$doc/changelog.gz" | cmp -s - "$root/debian/changelog" || fail "changelog.gz is not debian/changelog"
cmp -s "$doc/copyright" "$root/debian/copyright" || fail "copyright is not debian/copyright"

# The other packages: their files, each with the copyright file and the
# changelog; all of them unpacked into one root (used again in 4b).
lib="./usr/lib/$multiarch"
docs() { printf './usr/share/\n./usr/share/doc/\n./usr/share/doc/%s/\n./usr/share/doc/%s/changelog.gz\n./usr/share/doc/%s/copyright\n' "$1" "$1" "$1"; }
module=""
for package in "${packages[@]:1}"; do
  file=$(deb_of "$package")
  listing=$(dpkg-deb -c "$file")
  files=$(awk '$6 != "./" {print $6}' <<<"$listing" | sort)
  case $package in
    libheartsim0) expected=$(printf './usr/\n./usr/lib/\n%s/\n%s/libheartsim.so.0\n%s/libheartsim.so.%s\n' \
                    "$lib" "$lib" "$lib" "$version"; docs "$package") ;;
    libheartsim-dev) expected=$(printf './usr/\n./usr/include/\n./usr/include/heartsim.h\n./usr/lib/\n%s/\n%s/libheartsim.so\n%s/pkgconfig/\n%s/pkgconfig/heartsim.pc\n' \
                       "$lib" "$lib" "$lib" "$lib"; docs "$package"
                       printf './usr/share/man/\n./usr/share/man/man3/\n./usr/share/man/man3/heartsim.3.gz\n') ;;
    python3-heartsim)
      module=$(grep -Eo "heartsim\.cpython-[0-9]+-$multiarch\.so\$" <<<"$files" || true)
      [ -n "$module" ] || fail "$package holds no module heartsim.cpython-*-$multiarch.so"
      expected=$(printf './usr/\n./usr/lib/\n./usr/lib/python3/\n./usr/lib/python3/dist-packages/\n./usr/lib/python3/dist-packages/%s\n' "$module"; docs "$package") ;;
  esac
  [ "$files" = "$(sort <<<"$expected")" ] || fail "unexpected contents of $package:
$listing"
  grep -Eq "^lrwxrwxrwx root/root .* \./usr/lib/$multiarch/libheartsim\.so(\.0)? -> libheartsim\.so\.[0-9.]+\$" <<<"$listing" \
    || [ "$package" = python3-heartsim ] || fail "$package: the library's link is not libheartsim.so.0 or libheartsim.so.$version"
  dpkg-deb -x "$file" "$unpacked"
  d="$unpacked/usr/share/doc/$package"
  gzip -dc "$d/changelog.gz" | cmp -s - "$root/debian/changelog" || fail "$package: changelog.gz is not debian/changelog"
  cmp -s "$d/copyright" "$root/debian/copyright" || fail "$package: copyright is not debian/copyright"
  [ "$(dpkg-deb -f "$file" Version)" = "$version" ] || fail "$package: Version is not $version"
  [ "$(dpkg-deb -f "$file" Architecture)" = "$arch" ] || fail "$package: Architecture is not $arch"
  [ "$(dpkg-deb -f "$file" Maintainer)" = "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "$package: another Maintainer"
done
depends_of() { dpkg-deb -f "$(deb_of "$1")" Depends; }
grep -Eq '(^|, )libc6( |,|$)' <<<"$(depends_of libheartsim0)" || fail "libheartsim0 does not depend on libc6"
[ "$(depends_of libheartsim-dev)" = "libheartsim0 (= $version)" ] || fail "libheartsim-dev: Depends is '$(depends_of libheartsim-dev)'"
if [ -n "$module" ]; then
  grep -q 'python3-numpy' <<<"$(depends_of python3-heartsim)" || fail "python3-heartsim does not depend on python3-numpy"
fi
dpkg-deb --ctrl-tarfile "$(deb_of libheartsim0)" | tar -xO ./shlibs | grep -qx "libheartsim 0 libheartsim0 (>= $version)" \
  || fail "libheartsim0 has no shlibs line for libheartsim.so.0"
say "${packages[*]:1}: the library, its development files${module:+, the module $module}; each its copyright file and changelog"
# Machine-readable (DEP-5): the header's fields, and Files: * under a
# license whose text stands in a paragraph of its own. (lintian reads the
# format only in a source package.)
for line in '^Format: https://www\.debian\.org/doc/packaging-manuals/copyright-format/1\.0/$' \
            '^Upstream-Name: ecg-tools$' '^Source: ' '^Files: \*$' '^Copyright: [0-9]{4}'; do
  grep -Eq "$line" "$doc/copyright" || fail "the copyright file has no line $line"
done
license=$(awk '/^Files: \*$/ {files = 1} files && /^License: / {print $2; exit}' "$doc/copyright")
[ -n "$license" ] && [ "$(grep -Ec "^License: $license\$" "$doc/copyright")" -eq 2 ] \
  && grep -A1 "^License: $license\$" "$doc/copyright" | tail -n 1 | grep -q '^ [^ ]' \
  || fail "the copyright file does not spell out the license of Files: * ('$license')"

# Fields. The version is set in debian/changelog alone; project() and the
# package must have taken it.
field() { dpkg-deb -f "$deb" "$1"; }
changelog_version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
[ "$changelog_version" = "$version" ] || fail "debian/changelog says $changelog_version, project() $version"
[ "$(field Package)" = ecg-tools ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
# The manual pages' headers and heartsim's help are given the version by the
# build; they must name the changelog's.
for page in heartsim wavescope; do
  gzip -dc "$unpacked/usr/share/man/man1/$page.1.gz" | grep -Eq "^\.TH .* \"[^\"]* ${version//./\\.}\"" \
    || fail "the .TH line of $page.1 does not name version $version (man/CMakeLists.txt)"
done
help=$($emulator "$unpacked/usr/bin/heartsim" -h 2>&1) || fail "heartsim -h failed"
grep -q "ver\. $version\$" <<<"$help" \
  || fail "heartsim -h does not name version $version (generator/CMakeLists.txt)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
field Maintainer | grep -Eq '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' || fail "Maintainer is '$(field Maintainer)'"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
# The C library for both programs, X11 and GL for the viewer: present only
# if dpkg-shlibdeps read the programs.
for package in libc6 libx11-6 libglx0; do
  grep -Eq "(^|, )$package( |,|\$)" <<<"$depends" || fail "Depends lacks $package: '$depends'"
done
say "$name holds both programs, their manual pages, the copyright file and the changelog"
say "version $version (debian/changelog); Depends: $depends"

# 2. lintian on every package, with every tag shown; any tag fails,
# overridden ones too.
debs=()
for package in "${packages[@]}"; do debs+=("$(deb_of "$package")"); done
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup.sh installs it)"
lintian_options=(--pedantic --display-info --display-experimental --show-overrides)
# Built with clang (14), heartsim has no fortified call though built with
# _FORTIFY_SOURCE=2: that clang emits none for its code, and lintian's tag
# saying so is the truth. For a clang build that one tag alone is let pass.
accepted=()
[ "$(cache ECG_COMPILER_ID)" != Clang ] || accepted=(--suppress-tags hardening-no-fortify-functions)
status=0
lintian "${lintian_options[@]}" "${accepted[@]}" --fail-on error,warning,info,pedantic,experimental,override \
  "${debs[@]}" > "$unpacked.lintian" 2>&1 || status=$?
tags=$(grep -v '^running with root privileges is not recommended!$' "$unpacked.lintian" || true)
rm -f "$unpacked.lintian"
[ $status -eq 0 ] && [ -z "$tags" ] || fail "lintian ${lintian_options[*]} (exit $status):
$tags"
say "lintian $(lintian --print-version): no tag on ${#debs[@]} packages (${lintian_options[*]})${accepted:+; a clang build: hardening-no-fortify-functions let pass, clang emitting no fortified call}"

# 3. The programs, the library and the module as installed.
objects=(usr/bin/heartsim usr/bin/wavescope "usr/lib/$multiarch/libheartsim.so.$version")
[ -z "$module" ] || objects+=("usr/lib/python3/dist-packages/$module")
for object in "${objects[@]}"; do
  file="$unpacked/$object"
  program=${object##*/}
  headers=$(readelf -W --file-header --program-headers --dynamic --section-headers "$file")
  grep -Eq 'Type: +DYN ' <<<"$headers" || fail "$program is not position-independent"
  if [[ $object == usr/bin/* ]]; then
    grep -Eq '\(FLAGS_1\) +Flags:.* NOW.* PIE' <<<"$headers" || fail "$program is not linked with -z now and -pie"
  else
    grep -Eq '\(FLAGS_1\) +Flags:.* NOW' <<<"$headers" || fail "$program is not linked with -z now"
  fi
  grep -q 'GNU_RELRO' <<<"$headers" || fail "$program has no RELRO segment"
  for section in .comment .note .symtab .debug_info; do
    ! grep -Eq "\] \\$section +" <<<"$headers" || fail "$program keeps its $section section"
  done
  grep -Eq '\.note\.gnu\.build-id ' <<<"$headers" || fail "$program lost its build ID"
done
# The loader is the program's interpreter, named by its file name.
loader=$(readelf --program-headers "$unpacked/usr/bin/heartsim" |
  sed -n 's/.*\[Requesting program interpreter: \(.*\)\]/\1/p' | xargs basename)
needed=$(readelf --dynamic "$unpacked/usr/bin/heartsim" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
  grep -vxF "$loader" | sort | tr '\n' ' ')
[ "$needed" = "libc.so.6 libm.so.6 " ] || fail "heartsim needs $needed, not only libc.so.6, libm.so.6 and its loader $loader"
needed_lib=$(readelf --dynamic "$unpacked/usr/lib/$multiarch/libheartsim.so.$version" |
  sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -vxF "$loader" | sort | tr '\n' ' ')
[ "$needed_lib" = "libc.so.6 libm.so.6 " ] || fail "libheartsim needs $needed_lib, not only libc.so.6 and libm.so.6"
say "${objects[*]##*/}: PIE or shared, BIND_NOW and RELRO, and stripped; heartsim and libheartsim need only $needed(and the loader, $loader, where named)"

# 4. The manual pages, as installed: man says nothing about them.
for page in man1/heartsim.1 man1/wavescope.1 man3/heartsim.3; do
  warnings=$(man --warnings -l "$unpacked/usr/share/man/$page.gz" 2>&1 >/dev/null) \
    || fail "man --warnings -l $page.gz failed: $warnings"
  [ -z "$warnings" ] || fail "man --warnings on $page:
$warnings"
done
gzip -dc "$unpacked/usr/share/man/man3/heartsim.3.gz" | grep -Eq "^\.TH .* \"[^\"]* ${version//./\\.}\"" \
  || fail "the .TH line of heartsim.3 does not name version $version"
say "man --warnings: silent on the three pages"

# 4b. Installed into a clean root: the packages unpacked together above,
# and the build installed into an empty prefix. A C program is built with
# pkg-config's flags against each and run (natively: a cross build's
# program is only built), and the module imported (natively).
installed=$(mktemp -d)
trap 'rm -rf "$unpacked" "$installed"' EXIT
cmake --install "$build" --prefix "$installed/prefix" > "$installed/install.log" 2>&1 \
  || { cat "$installed/install.log" >&2; fail "cmake --install into an empty prefix failed"; }
c_compiler=$(cache CMAKE_C_COMPILER)
expected_head=$($emulator "$unpacked/usr/bin/heartsim" | sed -n 1,5p)
for tree in "$unpacked/usr" "$installed/prefix"; do
  pcdir="$tree/lib/$multiarch/pkgconfig"
  if [ "$tree" = "$unpacked/usr" ]; then
    flags=$(PKG_CONFIG_SYSROOT_DIR="$unpacked" PKG_CONFIG_LIBDIR="$pcdir" pkg-config --cflags --libs heartsim)
  else
    flags=$(PKG_CONFIG_LIBDIR="$pcdir" pkg-config --cflags --libs heartsim)
  fi || fail "pkg-config --cflags --libs heartsim fails in $tree"
  # shellcheck disable=SC2086
  "$c_compiler" -std=c99 -Wall -Werror -o "$installed/c_interface" "$root/tests/generator/c_interface.c" $flags \
    || fail "a C program does not build against $tree with '$flags'"
  if [ -z "$emulator" ]; then
    LD_LIBRARY_PATH="$tree/lib/$multiarch" "$installed/c_interface" || fail "the C program fails against $tree"
    [ -z "$module" ] || {
      head=$(PYTHONPATH="$tree/lib/python3/dist-packages" /usr/bin/python3 -c \
        'import heartsim; print("\n".join("%f" % v for v in heartsim.generate()[:5]))') || fail "import heartsim fails from $tree"
      [ "$head" = "$expected_head" ] || fail "heartsim.generate() from $tree is not heartsim's signal"
    }
  fi
done
runs=" and runs"
[ -z "$emulator" ] || runs=""
imports=""
[ -z "$module" ] || [ -n "$emulator" ] || imports=", and import heartsim gives the program's signal"
say "installed (packages unpacked together, cmake --install): a C program builds with pkg-config's flags$runs$imports"

# 5. Reproducible. SOURCE_DATE_EPOCH is left as the caller has it: unset,
# each build takes the commit's time (cmake/source-date-epoch.cmake).
# REPRODUCIBLE=no leaves it out (scripts/stages/cross.sh, on most of its targets).
if [ "${REPRODUCIBLE:-yes}" = no ]; then
  say "reproducible: not checked (REPRODUCIBLE=no)"
  exit 0
fi
again=$(mktemp -d)
trap 'rm -rf "$unpacked" "$installed" "$again"' EXIT
mkdir -p "$again/one" "$again/two/elsewhere"
ln -s "$root" "$again/one/src"
ln -s "$root" "$again/two/elsewhere/source"
# The second build an hour or two later, with the other generator: Ninja
# compiles in other folders than Make does.
for tool in faketime ninja; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done
later=(faketime -f '+2h')
second_generator=Ninja
# fresh_build SRC BUILD GENERATOR [PREFIX...]: configure, build and package
# the programs, under PREFIX (faketime) if given.
fresh_build() {
  local src=$1 dir=$2 generator=$3
  shift 3
  "$@" cmake -S "$src" -B "$dir" -G "$generator" -DCMAKE_BUILD_TYPE="$build_type" \
    -DECG_BUILD_TESTS=OFF -DECG_BUILD_BENCH=OFF "${target_options[@]}" > "$again/configure.log" 2>&1 \
    || { cat "$again/configure.log" >&2; fail "configuring $dir failed"; }
  "$@" cmake --build "$dir" -j"$jobs" > "$again/build.log" 2>&1 \
    || { cat "$again/build.log" >&2; fail "building $dir failed"; }
  make_package "$dir" "$@"
}
fresh_build "$again/one/src" "$again/one/build" "Unix Makefiles"
"${later[@]}" true  # faketime itself works
fresh_build "$again/two/elsewhere/source" "$again/two/elsewhere/build-later" "$second_generator" "${later[@]}"
for package in "${packages[@]}"; do
name="${package}_${version}_${arch}.deb"
first="$again/one/build/$name"
second="$again/two/elsewhere/build-later/$name"
for other in "$second" "$build/$name"; do
  if ! cmp "$first" "$other"; then
    kept="$build/not-reproducible"
    rm -rf "$kept" && mkdir -p "$kept"
    cp "$first" "$kept/first-$name"
    cp "$other" "$kept/other-$name"
    if command -v diffoscope >/dev/null; then
      diffoscope --no-progress --text - "$first" "$other" | head -n 400 || true
    else
      echo "check-package: diffoscope is not installed; compare by hand the two packages in $kept" >&2
    fi
    fail "$first and $other differ (both kept in $kept)"
  fi
done
done
say "reproducible: two fresh builds in two folders (the second${later:+ under ${later[*]},} with $second_generator) and $build give the same ${#packages[@]} packages:"
(cd "$build" && sha256sum "${debs[@]##*/}")
