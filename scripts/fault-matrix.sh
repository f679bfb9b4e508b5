#!/usr/bin/env bash
# Runs "wavelore measure" against every simulated model with every fault of the simulator,
# on the measurement replies only and on every reply (":all"), through the built-in
# simulator (--simulate) and through wavelore-sim on a pseudo-terminal, and prints a table.
#
#   ok      status 0 and the same file as the same model and link without a fault
#   fail    status 1 with a reason (listed below the tables)
#   usage   status 2 with a reason
#   n/a     the simulator refuses the fault for that model
#   WRONG   status 0 but a file that differs from the one without a fault (a false success)
#   HANG    no end within the time limit
#
# usage: scripts/fault-matrix.sh [BUILD_DIR] [SECONDS_PER_RUN]
set -u
BUILD=${1:-build}
LIMIT=${2:-60}
W="$BUILD/src/app/wavelore"
S="$BUILD/sim/wavelore-sim"
for program in "$W" "$S"; do
    [ -x "$program" ] || { echo "fault-matrix: $program is not built" >&2; exit 2; }
done

MODELS=(Tavrin Tavrin-K Tavrin-K9 Tavrin-M Tavrin-M_R3 Ombra Tavrin-R3)
FAULTS=(none silence slow garbage non-ascii malformed out-of-range disconnect refused-bandwidth short-fifo
        zero-forward bad-index)
# Short sweeps of two segments keep the whole matrix to minutes.
SWEEP=(--start 10M --stop 30M --segments 2)

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" QT_QPA_PLATFORM=offscreen

# One run: prints "STATUS SECONDS" and leaves the output file and the error text in $WORK.
run_one() {  # link model fault
    local link=$1 model=$2 fault=$3 out="$WORK/out.s2p" err="$WORK/err.txt" status start
    rm -f "$out" "$err"
    start=$(date +%s.%N)
    if [ "$link" = simulate ]; then
        timeout -k 5 "$LIMIT" "$W" measure --simulate="$model" --simulate-fault "$fault" "${SWEEP[@]}" \
            --output "$out" </dev/null >/dev/null 2>"$err"
        status=$?
    else
        local sim_out="$WORK/sim.txt" sim
        "$S" --model "$model" --fault "$fault" >"$sim_out" 2>"$WORK/sim-err.txt" &
        sim=$!
        for _ in $(seq 50); do [ -s "$sim_out" ] || ! kill -0 $sim 2>/dev/null && break; sleep 0.1; done
        if [ ! -s "$sim_out" ]; then
            wait $sim 2>/dev/null
            cp "$WORK/sim-err.txt" "$err"
            status=3  # the simulator refused
        else
            timeout -k 5 "$LIMIT" "$W" measure --port "$(head -1 "$sim_out")" "${SWEEP[@]}" --output "$out" \
                </dev/null >/dev/null 2>"$err"
            status=$?
            # A simulator that does not stop within a second is not waited for.
            kill $sim 2>/dev/null
            for _ in $(seq 10); do kill -0 $sim 2>/dev/null || break; sleep 0.1; done
            kill -9 $sim 2>/dev/null
            wait $sim 2>/dev/null
        fi
    fi
    echo "$status $(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')"
}

# The same frequencies, and values within the noise of the simulated bench (a refused
# bandwidth leaves the instrument at its own, with other noise).
same_measurement() {  # baseline result
    [ -s "$1" ] && [ -s "$2" ] || return 1
    awk '!/^[!#]/ && NF { print }' "$1" >"$WORK/a.txt"
    awk '!/^[!#]/ && NF { print }' "$2" >"$WORK/b.txt"
    [ "$(wc -l <"$WORK/a.txt")" = "$(wc -l <"$WORK/b.txt")" ] || return 1
    paste -d' ' "$WORK/a.txt" "$WORK/b.txt" | awk '
        { n = NF / 2; if ($1 != $(n + 1)) bad = 1
          for (i = 2; i <= n; ++i) { d = $i - $(n + i); if (d < 0) d = -d; if (d > 0.05 || $i != $i + 0) bad = 1 } }
        END { exit bad }'
}
REASONS="$WORK/reasons.txt"
: >"$REASONS"
wrong=0 hangs=0 silent=0
for link in simulate pty; do
    for scope in plain all; do
        printf '\n%s, fault on %s\n' "$link" "$([ $scope = all ] && echo 'every reply' || echo 'the measurement replies')"
        printf '%-12s' model
        for fault in "${FAULTS[@]}"; do printf ' %-8.8s' "$fault"; done
        echo
        for model in "${MODELS[@]}"; do
            printf '%-12s' "$model"
            for fault in "${FAULTS[@]}"; do
                kind=$fault
                [ "$scope" = all ] && [ "$fault" != none ] && kind="$fault:all"
                read -r status seconds <<<"$(run_one "$link" "$model" "$kind")"
                reason=$(grep -v '^$' "$WORK/err.txt" | tail -1)
                cell=
                if [ "$status" = 124 ] || [ "$status" = 137 ]; then
                    cell=HANG; hangs=$((hangs + 1))
                elif [ "$status" = 3 ] || { [ "$status" = 2 ] && grep -q 'does not apply' "$WORK/err.txt"; }; then
                    cell=n/a
                elif [ "$status" = 0 ]; then
                    baseline="$WORK/baseline-$link-$model.s2p"
                    if [ "$fault" = none ]; then
                        cp "$WORK/out.s2p" "$baseline"; cell=ok
                    elif same_measurement "$baseline" "$WORK/out.s2p"; then
                        cell=ok
                    else
                        cell=WRONG; wrong=$((wrong + 1))
                    fi
                else
                    cell=$([ "$status" = 2 ] && echo usage || echo fail)
                    [ -e "$WORK/out.s2p" ] && { cell="$cell+file"; wrong=$((wrong + 1)); }
                    case $reason in
                        "wavelore measure: error: "?*) ;;
                        *) silent=$((silent + 1)) ;;
                    esac
                    printf '%-8s %-12s %-22s %5.1fs  %s\n' "$link" "$model" "$kind" "$seconds" \
                        "${reason#wavelore measure: error: }" >>"$REASONS"
                fi
                printf ' %-8s' "$cell"
            done
            echo
        done
    done
done
printf '\nReasons of the failures (link, model, fault, time, last line of standard error):\n'
cat "$REASONS"
printf '\n%d wrong successes, %d hangs, %d failures without a reason\n' "$wrong" "$hangs" "$silent"
[ $wrong -eq 0 ] && [ $hangs -eq 0 ] && [ $silent -eq 0 ]
