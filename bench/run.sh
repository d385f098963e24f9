#!/usr/bin/env bash
# Whole-run benchmark of ringfold against the cost of reading the same file with cat.
#
#   bench/run.sh [--runs N]   full, medium and small tables (both formats) and the real table
#                             ca667 (increment records), 7 runs
#   bench/run.sh --smoke      the small table only, one run, no warm-up (for CI)
#   bench/run.sh --batch      a batch of 8 copies of the full table on the command line,
#                             -j 1 against -j 8, 7 runs
#   bench/run.sh --browser    the full table through window.ringfold.convert in ringfold.html
#                             (headless chromium) against the native run on one thread, 7 runs
#
# Inputs are generated into bench/data/ and reused while their md5 matches. The binary is
# build/default/ringfold, built with the default preset when needed; RINGFOLD_BIN overrides it.
# The run fails only when a conversion fails; missed targets are reported, not fatal.
set -euo pipefail

REPO="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DATA="$REPO/bench/data"
GEN="$REPO/bench/gen_table.py"
REAL="$REPO/tests/data/real/columns/ca667.txt"

runs=7
smoke=0
batch=0
browser=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --smoke) smoke=1; runs=1; shift ;;
    --batch) batch=1; shift ;;
    --browser) browser=1; shift ;;
    --runs) runs="$2"; shift 2 ;;
    -h|--help) sed -n '2,12p' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

# Generated tables: name, columns (year column included), rows, md5 of the generated file, md5
# of the same table generated with --no-gaps. Increment records cannot hold a pad cell inside a
# series, and the converter refuses one: they are timed on the table without gaps
# (bench/data/rings/), index records on the table with its rare gaps (bench/data/), whose md5
# and decadal files stay comparable with earlier runs.
tables=("small 10 500 94b63e3b10f4ce67f60b56e5fa5fcb3d 6842b9312e6c264f81ec462642955bf3")
if [[ $batch -eq 1 || $browser -eq 1 ]]; then
  tables=("full 500 8000 981cc8ee249982933445cab3f3211fdd 4796cca0a065beed96ddb65b284ec52c")
elif [[ $smoke -eq 0 ]]; then
  tables=("full 500 8000 981cc8ee249982933445cab3f3211fdd 4796cca0a065beed96ddb65b284ec52c"
          "medium 100 2000 b14a319ba2090c5e459da3209ca2fa76 9a8b0ad007feed52106d32fc39311d75"
          "${tables[@]}")
fi

# Generates FILE unless it is there with its md5: generate FILE COLUMNS ROWS MD5 [--no-gaps].
generate() {
  local file=$1 columns=$2 rows=$3 md5=$4
  shift 4
  if [[ ! -f "$file" ]] || [[ "$(md5sum <"$file" | cut -d' ' -f1)" != "$md5" ]]; then
    echo "generating $file ($((columns - 1)) series x $rows years${1:+, $1})"
    python3 "$GEN" "$columns" "$rows" "$file" "$@"
    if [[ "$(md5sum <"$file" | cut -d' ' -f1)" != "$md5" ]]; then
      echo "warning: $file does not have the expected md5 $md5" >&2
    fi
  fi
}

mkdir -p "$DATA/rings"
inputs=()
for entry in "${tables[@]}"; do
  read -r name columns rows md5 ringsMd5 <<<"$entry"
  generate "$DATA/rings/$name.txt" "$columns" "$rows" "$ringsMd5" --no-gaps
  generate "$DATA/$name.txt" "$columns" "$rows" "$md5"
  inputs+=("$DATA/rings/$name.txt:$columns:1" "$DATA/$name.txt:$columns:2")
done
if [[ $smoke -eq 0 && $batch -eq 0 && $browser -eq 0 ]]; then
  # Increment records only: as index records the five-character identifiers of ca667's series
  # are not all distinct, and the converter refuses the table.
  inputs+=("$REAL:311:1")
fi

if [[ -n "${RINGFOLD_BIN:-}" ]]; then
  bin="$RINGFOLD_BIN"
else
  bin="$REPO/build/default/ringfold"
  (cd "$REPO" && { [[ -f build/default/CMakeCache.txt ]] || cmake --preset default >/dev/null; } &&
    cmake --build --preset default --target ringfold >/dev/null)
fi
# The floor of a run (its system work with nothing computed), built beside the default build.
floor="$REPO/build/default/bench/ringfold_floor"
if [[ $smoke -eq 0 && $batch -eq 0 ]]; then
  (cd "$REPO" && { [[ -f build/default/CMakeCache.txt ]] || cmake --preset default >/dev/null; } &&
    cmake --build --preset default --target ringfold_floor >/dev/null) || true
fi
[[ -x "$bin" ]] || { echo "no ringfold binary at $bin" >&2; exit 1; }

if [[ $browser -eq 1 ]]; then
  # The page (web preset) and puppeteer-core of the page's tests.
  (cd "$REPO" && export NODE_PATH=/usr/share/nodejs &&
    { [[ -f build/web/CMakeCache.txt ]] || cmake --preset web >/dev/null; } &&
    cmake --build --preset web >/dev/null)
  [[ -d "$REPO/tests/web/node_modules/puppeteer-core" ]] ||
    (cd "$REPO/tests/web" && npm ci --no-audit --no-fund >/dev/null)
  exec node "$REPO/bench/browser_run.mjs" --bin "$bin" --runs "$runs" "$DATA/rings/full.txt:rwl" \
    "$DATA/full.txt:crn"
fi
if [[ $batch -eq 1 ]]; then
  exec python3 "$REPO/bench/batch_jobs.py" --bin "$bin" --table "$DATA/rings/full.txt" --runs "$runs"
fi

startup="$DATA/startup.txt"
printf 'Year\tS1\n1001\t1.5\n' >"$startup"
args=(--bin "$bin" --runs "$runs" --startup "$startup:2")
[[ $smoke -eq 0 && -x "$floor" ]] && args+=(--floor "$floor")
[[ $smoke -eq 1 ]] && args+=(--warmup 0)
exec python3 "$REPO/bench/whole_runs.py" "${args[@]}" "${inputs[@]}"
