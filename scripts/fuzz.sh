#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and the address and undefined-behaviour
# sanitizers, then runs each on its seed corpus for a given time, one after the other.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   SECONDS per target (default 60), all targets by default
#   scripts/fuzz.sh --ci                    20 seconds each, as CI runs them
# New interesting inputs go to build-fuzz/corpus/<target>, crashes to build-fuzz/findings/.
# A finding ends the script with a non-zero status; add the input to fuzz/corpus/<target>
# once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

ALL=(fuzz_touchstone fuzz_calibration fuzz_shell fuzz_register fuzz_value_lines fuzz_si_values fuzz_version fuzz_recording)
seconds=60
if [ "${1:-}" = "--ci" ]; then
  seconds=20
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
targets=("$@")
((${#targets[@]})) || targets=("${ALL[@]}")

# clang and its libFuzzer runtime (Debian 12: clang-14).
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends clang libclang-rt-14-dev
fi

BUILD_DIR="${WAVELORE_FUZZ_BUILD_DIR:-build-fuzz}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS="-O1 -g -fno-sanitize-recover=undefined" \
  -DWAVELORE_FUZZ=ON -DWAVELORE_TESTS=OFF -DWAVELORE_SANITIZE=address,undefined "${launcher[@]}"
cmake --build "$BUILD_DIR" -j "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$BUILD_DIR/findings"
failed=()
for t in "${targets[@]}"; do
  work="$BUILD_DIR/corpus/$t"
  mkdir -p "$work"
  echo "== $t: $seconds s"
  if ! "$BUILD_DIR/fuzz/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$BUILD_DIR/findings/$t-" "$work" "fuzz/corpus/$t" \
      >"$BUILD_DIR/$t.log" 2>&1; then
    tail -n 60 "$BUILD_DIR/$t.log"
    failed+=("$t")
  fi
  grep -E "^stat::(number_of_executed_units|new_units_added)" "$BUILD_DIR/$t.log" || true
done
if ((${#failed[@]})); then
  echo "Fuzz findings in: ${failed[*]} (inputs in $BUILD_DIR/findings/)"
  exit 1
fi
echo "Fuzzing found nothing in ${#targets[@]} targets, $seconds s each."
