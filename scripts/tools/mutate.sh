#!/usr/bin/env bash
# mutate.sh - plants the mutants of a list one at a time, rebuilds what
# changed, runs the suite, and tells for each whether a test caught it.
#
#   scripts/tools/mutate.sh [-n] [-l LIST] [-b BUILD] [-j JOBS] [-t TEST_TIMEOUT]
#                     [-d DEADLINE] [-R TEST_REGEX] [ID ...]
#
# With -n it only tells where each mutant of the list applies.
# LIST (scripts/tools/mutants.txt) has one mutant per line, five fields separated
# by tabs: file, line, text to replace, its replacement, and the mutant's id
# followed by a comment. Blank lines and lines starting with # are skipped.
# The line is a hint: the text is looked for on that line first, then on
# the nearest lines, so that the list survives edits around it; a mutant
# whose text is found nowhere, twice on one line, or on two lines equally
# near is refused. Only the first occurrence on the line is replaced.
#
# Each mutant is built in BUILD (the normal preset's folder, incrementally)
# and the suite is run with `ctest -j JOBS --timeout TEST_TIMEOUT`; building
# and testing one mutant together get DEADLINE seconds. The file is always
# put back, also when the run is interrupted; a copy is kept in
# BUILD/mutate-backup meanwhile, and a run that finds one there (left by a
# run that was killed) puts it back before anything else. Logs go to
# BUILD/mutate-logs. Exit status: 0 when every mutant was killed, 1 when
# one survived, failed to build or was refused, 2 on a usage error or a
# suite that fails without any mutant.
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root" || exit 2
list=scripts/tools/mutants.txt
. scripts/lib/presets.sh
build=$(preset_dir normal)
jobs=6
test_timeout=300
deadline=900
regex=
dry_run=
usage() {
  sed -n '4,5p' "$0" | sed 's/^#  //' >&2
  exit 2
}
while getopts "nl:b:j:t:d:R:h" opt; do
  case $opt in
    n) dry_run=1 ;;
    l) list=$OPTARG ;;
    b) build=$OPTARG ;;
    j) jobs=$OPTARG ;;
    t) test_timeout=$OPTARG ;;
    d) deadline=$OPTARG ;;
    R) regex=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
wanted=("$@")
[ -f "$list" ] || { echo "mutate: no list $list" >&2; exit 2; }

exec 3>&2
backup_dir=$build/mutate-backup
logs=$build/mutate-logs
mkdir -p "$backup_dir" "$logs" || exit 2

# ---- 1. Putting files back --------------------------------------------------
# The copy records which file it is for in its name (slashes as %).
restore_all() {
  local copy file
  for copy in "$backup_dir"/*; do
    [ -e "$copy" ] || continue
    file=${copy##*/}
    file=${file//%//}
    # A plain copy, not a move: the file gets a new time, so that the next
    # build compiles the original again.
    cp "$copy" "$file" && rm -f "$copy"
  done
}
restore_all

# Builds and suites run under timeout, which puts them in a process group
# of their own (out of reach of the terminal's interrupt) and ends that
# group at the deadline or when it is itself told to end. They run in the
# background so that an interrupt is handled at once, not after them.
limited=''
run_limited() {
  timeout --kill-after=10 "$@" &
  limited=$!
  wait "$limited"
  local rc=$?
  limited=''
  return $rc
}
interrupted() {
  if [ -n "$limited" ]; then
    kill -TERM "$limited" 2> /dev/null
    wait "$limited"
  fi
  restore_all
  # To the script's own standard error: the trap may run while a build or
  # suite has it sent to a log.
  echo "mutate: interrupted; files restored" >&3
  exit 130
}
trap interrupted INT TERM HUP
trap restore_all EXIT

# ---- 2. Reading and finding mutants -----------------------------------------
m_file=() m_line=() m_text=() m_repl=() m_id=() m_note=()
n=0
while IFS= read -r raw || [ -n "$raw" ]; do
  n=$((n + 1))
  [[ -z "${raw//[[:space:]]/}" || $raw == \#* ]] && continue
  # Tabs become a separator that read does not merge, so no field can
  # silently shift into the next.
  IFS=$'\x1f' read -r f l t r rest <<< "${raw//$'\t'/$'\x1f'}"
  if [[ -z "$f" || ! "$l" =~ ^[0-9]+$ || -z "$t" || -z "$rest" ]]; then
    echo "mutate: $list:$n: needs file, line, text, replacement and id, separated by tabs" >&2
    exit 2
  fi
  m_file+=("$f") m_line+=("$l") m_text+=("$t") m_repl+=("$r")
  m_id+=("${rest%%[[:space:]]*}") m_note+=("$rest")
done < "$list"

# How often $2 occurs in $1.
occurrences() {
  local rest=${1//"$2"/}
  echo $(((${#1} - ${#rest}) / ${#2}))
}

# Sets `found` to the line holding the text nearest the hint, or `why`.
locate() {
  local file=$1 hint=$2 text=$3 lines d cand cands c hits
  found='' why=''
  [ -f "$file" ] || { why="no file $file"; return 1; }
  mapfile -t lines < "$file"
  for ((d = 0; d < ${#lines[@]} + hint; d++)); do
    hits=() cands=("$((hint - d))")
    ((d > 0)) && cands+=("$((hint + d))")
    for cand in "${cands[@]}"; do
      ((cand >= 1 && cand <= ${#lines[@]})) || continue
      c=$(occurrences "${lines[cand - 1]}" "$text")
      if ((c > 1)); then
        why="ambiguous: the text is on line $cand $c times"
        return 1
      fi
      ((c == 1)) && hits+=("$cand")
    done
    if ((${#hits[@]} == 2)); then
      why="ambiguous: the text is on lines ${hits[0]} and ${hits[1]}"
      return 1
    fi
    if ((${#hits[@]} > 0)); then
      found=${hits[0]}
      return 0
    fi
  done
  why="text not found"
  return 1
}

selected() {
  local w
  ((${#wanted[@]} == 0)) && return 0
  for w in "${wanted[@]}"; do [ "$w" = "$1" ] && return 0; done
  return 1
}

# ---- 3. Building and testing ------------------------------------------------
# The build, then the suite, within the seconds left of `deadline`; sets
# `verdict` and `killers`.
build_and_test() {
  local log=$1 start left rc
  start=$(date +%s)
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset normal -B "$build" > "$log.build" 2>&1 || { verdict="build-failed"; return; }
  fi
  run_limited "$deadline" cmake --build "$build" -j "$jobs" > "$log.build" 2>&1
  rc=$?
  if ((rc == 124 || rc == 137)); then
    verdict="build-failed (deadline)"
    return
  fi
  ((rc == 0)) || { verdict="build-failed"; return; }
  left=$((deadline - ($(date +%s) - start)))
  ((left > 0)) || left=1
  local args=(--test-dir "$build" -j "$jobs" --timeout "$test_timeout")
  [ -n "$regex" ] && args+=(-R "$regex")
  run_limited "$left" ctest "${args[@]}" > "$log.test" 2>&1
  rc=$?
  killers=$(sed -n '/The following tests FAILED:/,$p' "$log.test" |
    sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p' | paste -sd ' ' -)
  if ((rc == 0)); then
    verdict=survived
  elif ((rc == 124 || rc == 137)); then
    verdict="killed (deadline)"
  else
    verdict=killed
  fi
}

if [ -n "$dry_run" ]; then
  bad=0
  for ((i = 0; i < ${#m_id[@]}; i++)); do
    selected "${m_id[i]}" || continue
    if locate "${m_file[i]}" "${m_line[i]}" "${m_text[i]}"; then
      moved=''
      ((found != m_line[i])) && moved=" (listed at ${m_line[i]})"
      echo "${m_id[i]}  ${m_file[i]}:$found$moved"
    else
      echo "${m_id[i]}  ${m_file[i]}:${m_line[i]}  refused: $why"
      bad=$((bad + 1))
    fi
  done
  exit $((bad > 0))
fi

echo "mutate: the suite without mutants"
build_and_test "$logs/baseline"
if [ "$verdict" != survived ]; then
  echo "mutate: the unmutated suite does not pass ($verdict${killers:+: $killers}); see $logs/baseline.*" >&2
  exit 2
fi

# ---- 4. The mutants ----------------------------------------------------------
killed=0 survived=0 broken=0 refused=0
summary=()
total=${#m_id[@]}
for ((i = 0; i < total; i++)); do
  id=${m_id[i]} file=${m_file[i]}
  selected "$id" || continue
  label="[$((i + 1))/$total] $id  $file"
  if ! locate "$file" "${m_line[i]}" "${m_text[i]}"; then
    echo "$label:${m_line[i]}  refused: $why"
    refused=$((refused + 1))
    summary+=("refused      $id ($why)")
    continue
  fi
  moved=
  ((found != m_line[i])) && moved=" (listed at ${m_line[i]})"

  copy=$backup_dir/${file//\//%}
  cp "$file" "$copy" || exit 2
  mapfile -t lines < "$file"
  lines[found - 1]=${lines[found - 1]/"${m_text[i]}"/"${m_repl[i]}"}
  printf '%s\n' "${lines[@]}" > "$file"

  build_and_test "$logs/$id"
  restore_all

  case $verdict in
    killed*)
      killed=$((killed + 1))
      shown=$(echo "$killers" | cut -d' ' -f1-4)
      more=$(($(echo "$killers" | wc -w) - $(echo "$shown" | wc -w)))
      ((more > 0)) && shown+=" (+$more more)"
      echo "$label:$found$moved  $verdict by ${shown:-(see $logs/$id.test)}"
      ;;
    survived)
      survived=$((survived + 1))
      echo "$label:$found$moved  SURVIVED: ${m_note[i]}"
      summary+=("survived     $id")
      ;;
    *)
      broken=$((broken + 1))
      echo "$label:$found$moved  $verdict (see $logs/$id.build)"
      summary+=("build-failed $id")
      ;;
  esac
done

# Leaves the build as the sources are.
cmake --build "$build" -j "$jobs" > "$logs/final.build" 2>&1 ||
  echo "mutate: the final rebuild failed; see $logs/final.build" >&2

echo "mutate: $killed killed, $survived survived, $broken did not build, $refused refused"
for s in "${summary[@]}"; do echo "  $s"; done
((survived + broken + refused == 0))
