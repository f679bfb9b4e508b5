#!/usr/bin/env bash
# Remakes every picture of docs/guide.md with the project's own screenshot tools, from the
# simulated instrument (under a virtual X server when there is no display). Run after
# scripts/build.sh; settings stores are temporary, so the user's own stay untouched.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${WAVELORE_BUILD_DIR:-build}"
tools=(main_window_screenshot display_screenshots device_windows_screenshot tdr_screenshot matching_screenshot)
cmake --build "$BUILD_DIR" -j "$(nproc)" --target "${tools[@]}"

out=docs/guide
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s '-screen 0 1920x1080x24' "$@"
  fi
}
tool() { run "$BUILD_DIR/tests/$1" "${@:2}" >/dev/null; }

# Connect, sweep and markers: the demo filter at 1280 x 720, light and dark.
tool display_screenshots "$work"
cp "$work/main_light_1280x720.png" "$out/main-window.png"
cp "$work/main_dark_1280x720.png" "$out/main-window-dark.png"
cp "$work/display_settings.png" "$out/display-settings.png"
# Limit lines: a mask the filter fails in part, and the dialog that edits it.
cp "$work/limits_main_light_1280x720.png" "$out/limits-chart.png"
cp "$work/limits_dialog_light.png" "$out/limits-dialog.png"
# The sweep and device settings windows, with the instrument's own screen.
tool device_windows_screenshot "$work"
cp "$work/sweep_settings.png" "$out/sweep-settings.png"
cp "$work/device_settings.png" "$out/device-settings.png"
# The calibration window and the Files window after a sweep; the grid with three columns.
tool main_window_screenshot "$work/calibration.png" 1280 720 calibration
cp "$work/calibration.png" "$out/calibration.png"
tool main_window_screenshot "$work/files.png" 1280 720 file
cp "$work/files.png" "$out/files.png"
WAVELORE_SCREENSHOT_COLUMNS=3 tool main_window_screenshot "$work/three.png" 1350 950
cp "$work/three.png" "$out/three-columns.png"
# The column choice of "Save CSV ..." at its own size; three memory traces and data − memory.
tool main_window_screenshot "$out/csv-columns.png" 0 0 csv_columns
tool main_window_screenshot "$out/memory-traces.png" 1350 950 memory
tool main_window_screenshot "$out/memory-charts.png" 1350 950 memory_charts
tool main_window_screenshot "$out/session-note.png" 1280 720 session_note
# A 30 m open cable in the TDR window.
tool tdr_screenshot "$work"
cp "$work/tdr_window.png" "$out/tdr.png"
# A matching network for the demo antenna.
tool matching_screenshot "$work"
cp "$work/matching_window.png" "$out/matching.png"

echo "Wrote the pictures of docs/guide.md into $out/"
