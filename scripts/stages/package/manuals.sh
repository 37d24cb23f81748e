#!/usr/bin/env bash
# manuals.sh - a check of a finished build's packages: man --warnings
# silent on the manual pages.
# scripts/stages/check-package.sh makes the packages and runs every check.
#   scripts/stages/package/manuals.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
. "$root/scripts/lib/package.sh" "$1"
require_packages
unpack_all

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
