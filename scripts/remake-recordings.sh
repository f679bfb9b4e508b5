#!/bin/bash
# Makes the recorded sessions of every simulated model in tests/data/recordings/ anew,
# after a driver's byte traffic changed on purpose. Run from the source folder with a
# build folder (default: build); look at the difference with git before committing it.
set -euo pipefail
build=${1:-build}
ninja -C "$build" -j2 tests/sweep_tests
WAVELORE_REMAKE_RECORDINGS=1 QT_QPA_PLATFORM=offscreen "$build/tests/sweep_tests" \
  --gtest_filter='KeptRecordings.*'
git status --short tests/data/recordings
