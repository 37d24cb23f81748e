# package.sh - sourced by the package checks (scripts/stages/check-package.sh
# and scripts/stages/package/): what a finished build's packages are
# (version, architecture, the list, their files), and how they are made.
#   root=...; . "$root/scripts/lib/package.sh" BUILD_DIR
build=$(cd "$1" && pwd)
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

debs=()
for package in "${packages[@]}"; do debs+=("$(deb_of "$package")"); done

# Fails unless make_package has made every package in the build folder.
require_packages() {
  local file
  for file in "${debs[@]}"; do
    [ -f "$file" ] || fail "no $file: scripts/stages/check-package.sh makes the packages"
  done
}

# unpack_all: every package unpacked together into a fresh root, $unpacked
# (removed at exit); module is the Python module's file name in it ("" when
# the build has none).
unpack_all() {
  local file
  unpacked=$(mktemp -d)
  trap 'rm -rf "$unpacked"' EXIT
  for file in "${debs[@]}"; do dpkg-deb -x "$file" "$unpacked"; done
  module=""
  if [ -d "$unpacked/usr/lib/python3/dist-packages" ]; then
    module=$(cd "$unpacked/usr/lib/python3/dist-packages" && ls | grep -E "^heartsim\.cpython-[0-9]+-$multiarch\.so\$" || true)
  fi
}
