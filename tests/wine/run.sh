#!/usr/bin/env bash
# Builds ringfold.exe and its tests for Windows (the windows preset) and runs them under wine in a
# private prefix: the unit tests and fuzz replays, every end-to-end case with the same expected
# bytes as the Linux build plus the Windows-only cases, and the console-window hold. The
# end-to-end runner is the Linux build's (build/default), which starts ringfold.exe through wine.
set -euo pipefail
cd "$(dirname "$0")/../.."

linux_tests=build/default/tests/ringfold_frontend_thread_tests
[ -x "$linux_tests" ] || { echo "build the default preset first ($linux_tests)"; exit 2; }

cmake --preset windows
cmake --build --preset windows

# Fully static: the program loads no DLL but the system's own.
foreign=$(x86_64-w64-mingw32-objdump -p build/windows/ringfold.exe | sed -n 's/^\s*DLL Name: //p' |
  grep -viE '^(kernel32|msvcrt|user32|advapi32|ntdll)\.dll$' || true)
[ -z "$foreign" ] || { echo "ringfold.exe needs DLLs beyond the system's: $foreign"; exit 1; }

# The Windows files of src/, checked by clang-tidy as the rest of src/ is, with the Windows build's
# compile commands and the cross compiler's C++ library headers (clang brings its own built-in
# ones).
tidy_args=(--extra-arg=--target=x86_64-w64-mingw32)
while read -r dir; do tidy_args+=("--extra-arg=-isystem$dir"); done < <(
  x86_64-w64-mingw32-g++-posix -E -x c++ - -v </dev/null 2>&1 |
    sed -n '/#include <...> search starts here:/,/End of search list./p' | grep '/include/c++')
find src -name '*_windows.cpp' -print0 |
  xargs -0 clang-tidy -p build/windows --quiet --warnings-as-errors='*' "${tidy_args[@]}"

# Wine stores Windows names in the Linux file system in the locale's encoding: UTF-8, as the case
# folders' names are.
export LC_ALL=C.UTF-8
WINEPREFIX=$(mktemp -d /tmp/ringfold-wine-XXXXXX)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A wineserver that outlives the runs and inherits none of their captured pipes: started here,
# on its own, and ended at the end.
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
started=$(date +%s%N)
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1
wine build/windows/ringfold.exe </dev/null >/dev/null 2>&1 || true
echo "wine prefix ready in $((($(date +%s%N) - started) / 1000000)) ms"

echo "== Windows unit tests and fuzz replays (under wine)"
ctest --preset windows

echo "== end-to-end cases of ringfold.exe (under wine)"
RINGFOLD_E2E_PROGRAM="$PWD/build/windows/ringfold.exe" RINGFOLD_E2E_LAUNCHER=wine \
  RINGFOLD_E2E_SYSTEM=windows RINGFOLD_HOLD_FILE="$PWD/build/windows/tests/hold_file.exe" \
  "$linux_tests" --gtest_filter='Cases/EndToEnd.*'

echo "== console window of ringfold.exe (under wine in a terminal)"
tests/wine/console_hold.sh build/windows/ringfold.exe
