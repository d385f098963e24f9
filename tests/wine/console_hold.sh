#!/usr/bin/env bash
# The console window of ringfold.exe under wine in a terminal (tmux), where the program owns its
# console alone as when double-clicked: after a refusal the window is held (the program has not
# ended a few seconds later); after the normal end, and with redirected streams, it ends at once.
# A file name typed on the console with a letter beyond ASCII reaches the file as typed.
# Needs WINEPREFIX (a prepared prefix), a UTF-8 locale and tmux; the program is the first
# argument.
set -euo pipefail
program=$(realpath "$1")
cases=$(realpath "$(dirname "$0")/../e2e/cases")
export TERM=${TERM:-xterm}
socket="ringfold-hold-$$"
work=$(mktemp -d)
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
failures=0

# Starts `command` in a fresh tmux window in the folder $work/$1, with the case's files.
start() {
  local name=$1 case=$2 command=$3
  mkdir -p "$work/$name"
  cp -r "$cases/$case/files/." "$work/$name/"
  cp "$cases/$case/answers" "$work/$name.answers"
  tmux -L "$socket" new-session -d -s "$name" -x 160 -y 60 -c "$work/$name" \
    "$command; echo \"ENDED \$?\" > '$work/$name.ended'; sleep 60"
}

# Types the case's answers, one line and Enter each.
type_answers() {
  local name=$1 line
  sleep 1
  while IFS= read -r line; do
    tmux -L "$socket" send-keys -t "$name" -l -- "$line"
    tmux -L "$socket" send-keys -t "$name" Enter
    sleep 0.3
  done < "$work/$name.answers"
}

# Waits up to 20 s for `text` on the screen of window `name`.
wait_for_screen() {
  local name=$1 text=$2
  for _ in $(seq 1 100); do
    tmux -L "$socket" capture-pane -p -t "$name" | grep -qF -- "$text" && return 0
    sleep 0.2
  done
  return 1
}

# Waits up to 20 s for the program in window `name` to end; prints its status.
wait_for_end() {
  local name=$1
  for _ in $(seq 1 100); do
    [ -f "$work/$name.ended" ] && { cat "$work/$name.ended"; return 0; }
    sleep 0.2
  done
  return 1
}

check() {
  if [ "$1" = "$2" ]; then echo "ok: $3"; else echo "FAILED: $3 (got '$1', expected '$2')"; failures=$((failures + 1)); fi
}

start refused years-not-stepping-by-one-refused "wine '$program'"
type_answers refused
if wait_for_screen refused "*** line 4: year 1904 does not follow year 1902 in column Bad ***"; then
  sleep 3
  check "$([ -f "$work/refused.ended" ] && cat "$work/refused.ended" || echo held)" held \
    "after a refusal the console window is held"
else
  check "no refusal on the screen" "the refusal" "after a refusal the console window is held"
fi

start normal banner-example-increment "wine '$program'"
type_answers normal
check "$(wait_for_end normal || echo held)" "ENDED 0" "after the normal end the program ends at once"

start redirected years-not-stepping-by-one-refused \
  "wine '$program' < '$work/redirected.answers' > '$work/redirected.out' 2>&1"
check "$(wait_for_end redirected || echo held)" "ENDED 1" "with redirected streams a refusal ends at once"

start typed-name banner-example-increment "wine '$program'"
mv "$work/typed-name/site.txt" "$work/typed-name/mässig.txt"
sed -i '1s/.*/mässig.txt/' "$work/typed-name.answers"
type_answers typed-name
wait_for_end typed-name >/dev/null || true
check "$(cd "$work/typed-name" && ls | tr '\n' ' ')" "mässig.txt mässig.txt_dec " \
  "a name typed on the console as mässig.txt opens that file"

echo "console-hold: $((4 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
