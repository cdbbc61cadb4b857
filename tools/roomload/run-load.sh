#!/usr/bin/env bash
# Runs the room server and its two bare yardsticks under the same load, one after the other, each pinned to
# one core, with the load generator on the other cores this script may use: the fan-out harness (the same
# rooms and frames without the protocol) and the echo harness (as many deliveries, one frame back for one in).
#
#   run-load.sh BUILD_DIR [ROOMS] [SECONDS]
#
# ROOMS defaults to 2,000 (12,000 connections) with 8 cores or more, 250 per core below that. Settings:
# SERVER_CORE (default: the first usable core), LOAD_CORES (default: the others), LOAD_THREADS (default:
# one per load core, at most 8), BENCH_INTERVAL_MS (how often each room broadcasts, default 1000), WARMUP
# (seconds, default 5), NICE=-10 (root: a larger share of busy cores for the server and the load), REALTIME=1
# (root: FIFO priority for them; only on an otherwise quiet machine, a saturated server then starves its core),
# ECHO=0 (leave out the echo harness). SERVER_CORE may be a list (1-4): the room server then runs one event
# loop per core of it unless RUMMY_ROOM_THREADS says otherwise; the yardsticks run on one thread.
# Whatever it starts it stops again, when it ends, fails or is interrupted.
set -euo pipefail
build=${1:?usage: run-load.sh BUILD_DIR [ROOMS] [SECONDS]}

# The cores of a list such as 0-3,8 one a line; without a list, the cores this shell may run on.
usable_cores() {
    local list=${1:-$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)} part
    for part in ${list//,/ }; do
        if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
    done
}
mapfile -t cores < <(usable_cores)
if ((${#cores[@]} >= 8)); then default_rooms=2000; else default_rooms=$((250 * ${#cores[@]})); fi
rooms=${2:-$default_rooms}
seconds=${3:-20}
connections=$((rooms * 6))
interval=${BENCH_INTERVAL_MS:-1000}
server_core=${SERVER_CORE:-${cores[0]}}
if ((${#cores[@]} > 1)); then default_load=$(IFS=,; echo "${cores[*]:1}"); else default_load=${cores[0]}; fi
load_cores=${LOAD_CORES:-$default_load}
load_core_count=$(usable_cores "$load_cores" | wc -l)
load_threads=${LOAD_THREADS:-$((load_core_count > 8 ? 8 : load_core_count))}

# Both ends hold a descriptor per connection: check before starting anything.
needed=$((connections + 64))
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
if [ "$(ulimit -n)" != unlimited ] && (( $(ulimit -n) < needed )); then
    echo "run-load.sh: $connections connections need $needed descriptors per process, this shell allows $(ulimit -n)" \
         "(hard limit $(ulimit -Hn)): raise the hard limit (as root: prlimit --nofile=$needed:$needed --pid $PPID for the shell that ran this," \
         "or nofile in /etc/security/limits.conf) or ask for fewer rooms" >&2
    exit 1
fi

# On a shared machine, REALTIME=1 (root) runs the server and the load at FIFO priority so that other
# work on the same cores does not add its scheduling delays to the figures.
prio=()
[ -n "${NICE:-}" ] && prio=(nice -n "$NICE")
[ "${REALTIME:-0}" = 1 ] && prio=(chrt -f 10)

# Fresh secrets for each run, long and varied enough for the server's checks.
random_hex() { od -An -tx1 -N"$1" /dev/urandom | tr -d ' \n'; }
export RUMMY_ROOM_TOKEN_SECRET=${RUMMY_ROOM_TOKEN_SECRET:-load-token-$(random_hex 24)}
export RUMMY_ROOM_API_KEY=${RUMMY_ROOM_API_KEY:-load-key-$(random_hex 24)}
export RUMMY_ROOM_BENCH_INTERVAL_MS=$interval
# Every load connection comes from this machine's one address: lift the per-address limit (the total
# stays below the descriptor limit).
export RUMMY_ROOM_MAX_CONNECTIONS_PER_ADDRESS=${RUMMY_ROOM_MAX_CONNECTIONS_PER_ADDRESS:-1000000}
export RUMMY_ROOM_MAX_CONNECTIONS=${RUMMY_ROOM_MAX_CONNECTIONS:-1000000}

started=()
log=$(mktemp)
stop_started() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    started=()
    rm -f "$log" "$log.out"
}
trap stop_started EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_server() {  # command... ; sets pid and port
    "${prio[@]}" taskset -c "$server_core" "$@" >"$log.out" 2>&1 &
    pid=$!
    started+=("$pid")
    echo "started $(basename "$1") pid $pid on core $server_core"
    for _ in $(seq 200); do
        grep -q listening "$log.out" && break
        kill -0 "$pid" 2>/dev/null || { cat "$log.out" >&2; echo "run-load.sh: $1 stopped" >&2; exit 1; }
        sleep 0.05
    done
    port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$log.out")
    [ -n "$port" ] || { cat "$log.out" >&2; echo "run-load.sh: $1 did not listen" >&2; exit 1; }
}

stop() {  # pid: stops one process this script started
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    local kept=() p
    for p in "${started[@]}"; do [ "$p" = "$1" ] || kept+=("$p"); done
    started=("${kept[@]}")
}

load() {  # mode options... ; the load generator's report goes to the terminal and to $log
    # In the background, so that a signal to this script is handled at once rather than after the load.
    "${prio[@]}" taskset -c "$load_cores" "$build/tools/roomload/rummy-roomload" "$@" --port "$port" \
        --server-pid "$pid" --seconds "$seconds" --warmup "${WARMUP:-5}" --threads "$load_threads" >"$log" 2>&1 &
    local load_pid=$! shown
    started+=("$load_pid")
    tail -n +1 -f --pid="$load_pid" "$log" &
    shown=$!
    started+=("$shown")
    wait "$load_pid"  # a failed load ends the script here, and the trap stops the rest
    wait "$shown" || true
    started=("$pid")
}

cpu_of() { sed -n "s/^cpu $1 (pid [0-9]*): \([0-9.]*\) %.*/\1/p" "$log"; }

echo "== room server: $rooms rooms, $connections connections, a broadcast per room every $interval ms;" \
     "server on core $server_core (${RUMMY_ROOM_THREADS:-one per core} threads), load on $load_cores ($load_threads threads)"
start_server "$build/server/room/rummy-room-server" --bench-rooms
load room --rooms "$rooms"
room_cpu=$(cpu_of server)
stop "$pid"

echo "== fan-out harness: $rooms groups of 6, a stamped frame every $interval ms and relayed chat"
start_server "$build/tools/roomload/rummy-room-echo" --fanout --every-ms "$interval"
load fanout --rooms "$rooms"
fanout_cpu=$(cpu_of "fanout server")
stop "$pid"

# Frames the room server delivers: 6 broadcasts per room per interval, plus 6 relayed chats and one answer
# every 3 s. The echo harness gets as many deliveries per second from as many connections.
if [ "${ECHO:-1}" = 1 ]; then
    echo_ms=$(( connections * 3000 * interval / (rooms * (18000 + 7 * interval)) ))
    echo "== echo harness: $connections connections, one frame each every $echo_ms ms"
    start_server "$build/tools/roomload/rummy-room-echo"
    load echo --connections "$connections" --interval-ms "$echo_ms"
    echo_cpu=$(cpu_of "echo server")
    stop "$pid"
fi

ratio() {  # name cpu: the room server's CPU over a yardstick's
    awk -v r="$room_cpu" -v e="$2" -v name="$1" 'BEGIN {
        printf "server CPU / %s CPU at the same deliveries: ", name
        if (e > 0) printf "%.2f (%.1f %% / %.1f %%)\n", r / e, r, e
        else printf "no ratio, the %s used no measurable CPU (%.1f %% / %.1f %%)\n", name, r, e }'
}
ratio "fan-out harness" "$fanout_cpu"
[ "${ECHO:-1}" = 1 ] && ratio "echo harness" "$echo_cpu"
exit 0
