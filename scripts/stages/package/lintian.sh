#!/usr/bin/env bash
# lintian.sh - a check of a finished build's packages: lintian on every
# package; any tag fails.
# scripts/stages/check-package.sh makes the packages and runs every check.
#   scripts/stages/package/lintian.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
. "$root/scripts/lib/package.sh" "$1"
require_packages
unpack_all

# 2. lintian on every package, with every tag shown; any tag fails,
# overridden ones too.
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
