#!/usr/bin/env bash
# Builds the Debian package from a finished build (cpack -G DEB in the build
# folder) and checks what it holds: exactly both programs in /usr/bin and
# both compressed manual pages, the project's version, a maintainer, and a
# Depends list that dpkg-shlibdeps filled in.
#   scripts/check-package.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
fail() { echo "check-package: $*" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
arch=$(dpkg --print-architecture)
deb="$build/ecg-tools_${version}_${arch}.deb"

rm -f "$deb"
(cd "$build" && cpack -G DEB) > "$build/cpack.log" 2>&1 || { cat "$build/cpack.log" >&2; fail "cpack failed"; }
[ -f "$deb" ] || fail "cpack made no $deb"

# Files: the whole list, so that nothing else slips into the package.
expected="./usr/
./usr/bin/
./usr/bin/heartsim
./usr/bin/wavescope
./usr/share/
./usr/share/man/
./usr/share/man/man1/
./usr/share/man/man1/heartsim.1.gz
./usr/share/man/man1/wavescope.1.gz"
listing=$(dpkg-deb -c "$deb")
files=$(awk '{print $6}' <<<"$listing" | sort)
[ "$files" = "$expected" ] || fail "unexpected contents:
$listing"
for program in heartsim wavescope; do
  grep -Eq "^-rwxr-xr-x root/root .* \./usr/bin/$program\$" <<<"$listing" \
    || fail "/usr/bin/$program is not an executable owned by root"
done
for page in heartsim wavescope; do
  text=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./usr/share/man/man1/$page.1.gz" | gzip -dc) \
    || fail "$page.1.gz cannot be read or uncompressed"
  grep -q '^\.TH ' <<<"$text" || fail "$page.1.gz is not a manual page"
done

# Fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = ecg-tools ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
field Maintainer | grep -Eq '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' || fail "Maintainer is '$(field Maintainer)'"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
# The C library for both programs, X11 and GL for the viewer: present only
# if dpkg-shlibdeps read the programs.
for package in libc6 libx11-6 libglx0; do
  grep -Eq "(^|, )$package( |,|\$)" <<<"$depends" || fail "Depends lacks $package: '$depends'"
done
echo "check-package: $(basename "$deb") holds both programs and their manual pages"
echo "check-package: Depends: $depends"
