#!/usr/bin/env bash
# contents.sh - a check of a finished build's packages: what each holds,
# each its copyright file and changelog, their fields, and one version
# everywhere.
# scripts/stages/check-package.sh makes the packages and runs every check.
#   scripts/stages/package/contents.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
. "$root/scripts/lib/package.sh" "$1"
require_packages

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
# changelog; all of them unpacked into one root.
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
