#!/usr/bin/env bash
# The page's tests: builds the web preset (ringfold.html) and the default build (the native
# program the page is compared with), installs puppeteer-core from the lock file (no browser:
# Debian's chromium is used), and runs the tests in headless chromium. The screenshot of the page
# after a conversion is left in build/web/screenshot.png.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

# emscripten's JavaScript optimizer needs Debian's acorn (package node-acorn).
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web
[[ -f build/default/CMakeCache.txt ]] || cmake --preset default >/dev/null
cmake --build --preset default --target ringfold

cd tests/web
npm ci --no-audit --no-fund
node --test --test-concurrency=1 convert_cases.test.mjs page_form.test.mjs archive_options.test.mjs
