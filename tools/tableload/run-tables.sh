#!/usr/bin/env bash
# The tables over real sockets: the room server pinned to one core with ROOMS six-seat practice tables of
# bots on a clock SCALE times fast, each watched by one WebSocket connection of the load generator on
# other cores. Usage: run-tables.sh <build dir> [rooms] [scale] [seconds]
set -euo pipefail
build=${1:?build directory}
rooms=${2:-200}
scale=${3:-100}
seconds=${4:-20}
server_core=${SERVER_CORE:-3}
load_cores=${LOAD_CORES:-4-7}
ulimit -n "$(ulimit -Hn)"

export RUMMY_ROOM_TOKEN_SECRET=${RUMMY_ROOM_TOKEN_SECRET:-load-test-secret-$(date +%s%N)}
export RUMMY_ROOM_API_KEY=${RUMMY_ROOM_API_KEY:-load-key}
# Every load connection comes from this machine's one address: lift the per-address limit (the total
# stays below the descriptor limit).
export RUMMY_ROOM_MAX_CONNECTIONS_PER_ADDRESS=${RUMMY_ROOM_MAX_CONNECTIONS_PER_ADDRESS:-1000000}
export RUMMY_ROOM_MAX_CONNECTIONS=${RUMMY_ROOM_MAX_CONNECTIONS:-1000000}
export RUMMY_ROOM_CLOCK_SCALE=$scale RUMMY_ROOM_BOT_TABLES=1

out=$(mktemp)
taskset -c "$server_core" "$build/server/room/rummy-room-server" --bench-rooms >"$out" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q listening "$out" && break; sleep 0.05; done
port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$out")
rm -f "$out"
echo "== room server on core $server_core: $rooms tables, clock x$scale"
taskset -c "$load_cores" "$build/tools/roomload/rummy-roomload" tables --port "$port" --server-pid "$pid" \
    --rooms "$rooms" --clock-scale "$scale" --seconds "$seconds" --threads "${LOAD_THREADS:-2}"
kill "$pid"; wait "$pid" || true
