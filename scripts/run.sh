#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program with its built-in simulated
# instrument (listed first among the ports). Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR="${WAVELORE_BUILD_DIR:-build}"
exec "$BUILD_DIR/src/app/wavelore" --simulate "$@"
