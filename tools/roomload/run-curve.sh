#!/usr/bin/env bash
# The room server's latency against its deliveries per second: run-load.sh once per broadcast interval
# (each room broadcasting more often), then one line per step and kind with the deliveries per second and
# the p99, and the server's CPU against both yardsticks. Usage: run-curve.sh BUILD_DIR [ROOMS] [SECONDS]
# [INTERVALS...]; the run-load.sh settings (SERVER_CORE, LOAD_CORES, NICE, ECHO...) apply. THREADS="1 2 3 4"
# steps the room server's event loops too: with SERVER_CORES=1-4 each count runs on that many of those cores
# (1, then 1-2, ...), the yardsticks on the same ones. Full reports go to the folder in CURVE_LOGS (default: a
# new temporary one).
set -euo pipefail
build=${1:?usage: run-curve.sh BUILD_DIR [ROOMS] [SECONDS] [INTERVALS...]}
rooms=${2:-}
seconds=${3:-15}
shift $(($# < 3 ? $# : 3))
intervals=("$@")
[ ${#intervals[@]} -gt 0 ] || intervals=(1000 500 333 250 200)
logs=${CURVE_LOGS:-$(mktemp -d)}
mkdir -p "$logs"
here=$(dirname "$0")
read -ra thread_counts <<<"${THREADS:-}"
[ ${#thread_counts[@]} -gt 0 ] || thread_counts=("")
# The first N cores of SERVER_CORES (a list such as 1-4 or 1,3,5).
first_cores() {
    local part all=()
    for part in ${SERVER_CORES//,/ }; do
        if [[ $part == *-* ]]; then all+=($(seq "${part%-*}" "${part#*-}")); else all+=("$part"); fi
    done
    (IFS=,; echo "${all[*]:0:$1}")
}
printf '%-7s %-9s %-9s %-15s %10s %9s %9s %8s %8s\n' threads interval server kind "per s" "p50 ms" "p99 ms" "cpu %" \
    "load %"
for threads in "${thread_counts[@]}"; do
for interval in "${intervals[@]}"; do
    log=$logs/threads-${threads:-all}-interval-$interval.txt
    settings=(BENCH_INTERVAL_MS="$interval")
    if [ -n "$threads" ]; then
        settings+=(RUMMY_ROOM_THREADS="$threads")
        [ -n "${SERVER_CORES:-}" ] && settings+=(SERVER_CORE="$(first_cores "$threads")")
    fi
    env "${settings[@]}" bash "$here/run-load.sh" "$build" ${rooms:+"$rooms"} "$seconds" >"$log" 2>&1 ||
        { echo "threads ${threads:-all} interval $interval failed, see $log" >&2; exit 1; }
    # Each run of the report: its server's name from the "cpu" line, its rows before it.
    awk -v interval="$interval" -v threads="${threads:-all}" '
        /^== room server/ { server = "room" } /^== fan-out/ { server = "fanout" } /^== echo/ { server = "echo" }
        $1 ~ /^(broadcast|chat|echo|all)$/ && $2 ~ /^[0-9]+$/ { rows[++n] = sprintf("%-15s %10s %9s %9s", $1, $3, $4, $6) }
        function percent(line) { sub(/.*\): /, "", line); sub(/ %.*/, "", line); return line }
        /^cpu (server|fanout server|echo server) / { cpu = percent($0) }
        /^cpu load generator / { load = percent($0)
            for (i = 1; i <= n; ++i) printf "%-7s %-9s %-9s %s %8s %8s\n", threads, interval, server, rows[i], cpu, load
            n = 0 }
        /^server CPU \// { print "          " $0 }' "$log"
done
done
echo "full reports in $logs"
