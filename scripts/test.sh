#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
# CI also runs every fuzz target for a short while on its seed corpus (before the tests,
# so that the test summary stays the last thing printed).
if [ "${CI:-}" = "true" ]; then
  bash scripts/fuzz.sh --ci
fi
BUILD_DIR="${WAVELORE_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
