#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for the given number of seconds, all targets
# at the same time, each on a copy of its kept corpus in a scratch directory (new inputs are not
# kept: copy an input into fuzz/corpus/<target>/ by hand to keep it). Exits non-zero when a target
# finds a crash, a leak, a timeout or an out-of-memory input; the input is then left under
# build/fuzz/artifacts/<target>/ and its path is printed.
#
#   fuzz/run-all.sh SECONDS [TARGET...]
#
# RINGFOLD_FUZZ_WORKERS=N runs N fuzzing processes per target (libFuzzer's fork mode).
# RINGFOLD_FUZZ_KEEP=DIR keeps each target's grown corpus under DIR/<target>/ instead of
# deleting it with the scratch directory.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run-all.sh SECONDS [TARGET...]" >&2
  exit 2
fi
duration=$1
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(free_form_read column_file dialogue)
workers=${RINGFOLD_FUZZ_WORKERS:-1}

cmake --preset fuzz
cmake --build --preset fuzz

scratch_base=/dev/shm
[ -d "$scratch_base" ] && [ -w "$scratch_base" ] || scratch_base=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$scratch_base/ringfold-fuzz-run.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# The largest input each target may be given: multi-megabyte lines for the column file; more than
# one 8192-byte transfer block for the others.
max_len() {
  case $1 in
    column_file) echo 8388608 ;;
    *) echo 20000 ;;
  esac
}

# Inputs too large to keep in the repository, made afresh for each run: those of the column file
# target join its corpus; the others are run once before fuzzing (as seeds they would slow every
# mutation of them down to a few runs a second).
generate_inputs() (
  set +o pipefail  # yes(1) ends by a broken pipe
  target=$1 corpus=$2 once=$3
  case $target in
    column_file)
      dir=$corpus
      # Two columns, then a data row of 4 MB (800,000 values where two are read).
      { printf '\002Year\tA\n1900\t1.5\t'; yes '2.25' | head -n 800000 | tr '\n' '\t'
        printf '\n1901\t2\n'; } >"$dir/generated-row-of-4-mb"
      # A single token of 3,000,000 digits.
      { printf '\002Year A\n1900 '; head -c 3000000 /dev/zero | tr '\0' '7'
        printf '\n1901 1\n'; } >"$dir/generated-token-of-3-mb"
      # 500 columns with a title line of 10,000 titles.
      { printf '\161'; seq -f 'T%g' 1 10000 | tr '\n' '\t'; printf '\n1900'
        yes '1' | head -n 499 | sed 's/^/\t/' | tr -d '\n'; printf '\n'; } \
        >"$dir/generated-10000-titles"
      # The banner's table whose last line, of 2 MB, has no line feed.
      { printf '\004Year\tTur\tTOR\tFOR\n1967\t28.1089\t25.5282\t26.6594\n1968'
        yes "$(printf '\t1.25')" | head -n 400000 | tr -d '\n'; } >"$dir/generated-last-line-of-2-mb"
      ;;
    free_form_read)
      dir=$once
      # Four items (three reals and a text of 8), small blocks of 3: a line of 2.4 MB of values,
      # then a quoted text of 1 MB across two lines.
      { printf '\003\002\001\001\001\023'; yes '1.5' | head -n 600000 | tr '\n' ' '
        printf "\n'"; head -c 500000 /dev/zero | tr '\0' 'x'; printf '\n'
        head -c 500000 /dev/zero | tr '\0' 'y'; printf "' 2 3 4\n"; } >"$dir/generated-line-of-2-mb"
      ;;
  esac
)

status=0
declare -A logs
for target in "${targets[@]}"; do
  binary=$root/build/fuzz/fuzz/${target}_fuzz
  if [ ! -x "$binary" ]; then
    echo "no such fuzz target: $target" >&2
    exit 2
  fi
  work=$scratch/$target
  artifacts=$root/build/fuzz/artifacts/$target
  mkdir -p "$work/corpus" "$work/once" "$work/tmp" "$artifacts"
  cp -r "$root/fuzz/corpus/$target/." "$work/corpus/"
  generate_inputs "$target" "$work/corpus" "$work/once"
  options=(-max_total_time="$duration" -rss_limit_mb=2048 -timeout=60 -max_len="$(max_len "$target")"
           -artifact_prefix="$artifacts/" -print_final_stats=1)
  [ "$workers" -gt 1 ] && options+=(-fork="$workers")
  logs[$target]=$work/log
  echo "== $target: ${duration}s, $workers worker(s), log $work/log"
  # The target's own files (a run's column and decadal files) go to its private directory
  # under TMPDIR; the artifact prefix is absolute because a run changes the current directory.
  (
    cd "$work"
    export TMPDIR=$work/tmp
    once=("$work"/once/*)
    if [ -e "${once[0]}" ] && ! "$binary" -rss_limit_mb=2048 -timeout=60 "${once[@]}"; then
      cp "${once[@]}" "$artifacts/"
      echo "Test unit written to $artifacts/ (one of: ${once[*]##*/})"
      exit 1
    fi
    exec "$binary" "${options[@]}" "$work/corpus"
  ) >"$work/log" 2>&1 &
  pids+=($!)
done

for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "== $target: no finding"
    grep -E '^stat::number_of_executed_units|^Done [0-9]+ runs|DONE' "${logs[$target]}" | tail -2 || true
  else
    rc=$?
    status=1
    echo "== $target: FINDING (exit status $rc)"
    tail -n 80 "${logs[$target]}"
    grep -h 'Test unit written to' "${logs[$target]}" || true
  fi
  if [ -n "${RINGFOLD_FUZZ_KEEP:-}" ]; then
    mkdir -p "$RINGFOLD_FUZZ_KEEP/$target"
    cp -r "$scratch/$target/corpus/." "$RINGFOLD_FUZZ_KEEP/$target/"
    cp "${logs[$target]}" "$RINGFOLD_FUZZ_KEEP/$target.log"
  fi
done
pids=()
exit $status
