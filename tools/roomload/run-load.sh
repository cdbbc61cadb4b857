#!/usr/bin/env bash
# Runs the room server and the bare echo harness under the same load, one after the other, each pinned
# to one core, with the load generator on other cores. Usage: run-load.sh <build dir> [rooms] [seconds]
set -euo pipefail
build=${1:?build directory}
rooms=${2:-2000}
seconds=${3:-20}
connections=$((rooms * 6))
ulimit -n "$(ulimit -Hn)"
server_core=${SERVER_CORE:-2}
load_cores=${LOAD_CORES:-4-11}
# On a shared machine, REALTIME=1 (root) runs the server and the load at FIFO priority so that other
# work on the same cores does not add its scheduling delays to the figures.
prio=()
[ "${REALTIME:-0}" = 1 ] && prio=(chrt -f 10)

export RUMMY_ROOM_TOKEN_SECRET=${RUMMY_ROOM_TOKEN_SECRET:-load-test-secret-$(date +%s%N)}
export RUMMY_ROOM_API_KEY=${RUMMY_ROOM_API_KEY:-load-key}
# Every load connection comes from this machine's one address: lift the per-address limit (the total
# stays below the descriptor limit).
export RUMMY_ROOM_MAX_CONNECTIONS_PER_ADDRESS=${RUMMY_ROOM_MAX_CONNECTIONS_PER_ADDRESS:-1000000}
export RUMMY_ROOM_MAX_CONNECTIONS=${RUMMY_ROOM_MAX_CONNECTIONS:-1000000}

start_server() {  # command... ; sets pid and port
    local out; out=$(mktemp)
    "${prio[@]}" taskset -c "$server_core" "$@" >"$out" 2>&1 &
    pid=$!
    for _ in $(seq 100); do grep -q listening "$out" && break; sleep 0.05; done
    port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$out")
    rm -f "$out"
}

echo "== room server: $rooms rooms, $connections connections"
start_server "$build/server/room/rummy-room-server" --bench-rooms
"${prio[@]}" taskset -c "$load_cores" "$build/tools/roomload/rummy-roomload" room --port "$port" --server-pid "$pid" \
    --rooms "$rooms" --seconds "$seconds" --threads "${LOAD_THREADS:-8}"
kill "$pid"; wait "$pid" || true

# Frames the room server delivers per second: 6 broadcasts per room, plus 6 relayed chats and one answer
# every 3 s. The echo harness gets the same number of deliveries per second from as many connections.
interval_ms=$(( connections * 1000 * 3 / (rooms * (18 + 7)) ))
echo "== echo harness: $connections connections, one frame each every $interval_ms ms"
start_server "$build/tools/roomload/rummy-room-echo"
"${prio[@]}" taskset -c "$load_cores" "$build/tools/roomload/rummy-roomload" echo --port "$port" --server-pid "$pid" \
    --connections "$connections" --interval-ms "$interval_ms" --seconds "$seconds" --threads "${LOAD_THREADS:-8}"
kill "$pid"; wait "$pid" || true
