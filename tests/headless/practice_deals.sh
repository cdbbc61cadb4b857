#!/usr/bin/env bash
# practice_deals.sh ROOM_SERVER API_SERVER HEADLESS [DEALS [HEADLESS OPTIONS...]]
#
# Starts the room server and the web API server on 127.0.0.1 (ports picked by the kernel, database and
# secrets in a temporary folder), with short turns and countdowns and quick bots, and lets the headless
# player sign up and play DEALS (default 2) deals at a two-seat practice table. Passes when it exits 0
# having printed one line per deal; exits 77 (skipped) when the room server has no rummy table to play.
set -euo pipefail

room_server="$1" api_server="$2" headless="$3" deals="${4:-2}"
shift $(( $# < 4 ? $# : 4 ))

if ! "$room_server" --help | grep -q RUMMY_ROOM_TURN_SECONDS; then
  echo "skipped: this room server has no rummy table logic (its --help lists no RUMMY_ROOM_TURN_SECONDS)"
  exit 77
fi

scratch="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for log in "$scratch"/*.log "$scratch"/*.err; do
    [ -s "$log" ] && { echo "--- $(basename "$log") (last lines)" >&2; tail -n 40 "$log" >&2; }
  done
  exit 1
}

# The port from a server's "listening on ADDRESS:PORT" line, once it appears.
port_of() {
  local pid="$1" log="$2"
  for _ in $(seq 1 100); do
    local line
    line="$(grep -m1 '^listening on ' "$log" 2>/dev/null || true)"
    if [ -n "$line" ]; then echo "${line##*:}"; return 0; fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

secret="$(od -An -tx1 -N32 /dev/urandom | tr -d ' \n')"
key="$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')"

# Practice tables need no settlement, so the room server starts first and needs no web API address.
RUMMY_ROOM_TOKEN_SECRET="$secret" RUMMY_ROOM_API_KEY="$key" RUMMY_ROOM_ADDRESS=127.0.0.1 RUMMY_ROOM_PORT=0 \
  RUMMY_ROOM_TURN_SECONDS=5 RUMMY_ROOM_EXTRA_SECONDS=0 RUMMY_ROOM_START_COUNTDOWN=0 \
  RUMMY_ROOM_DECLARE_SECONDS=5 RUMMY_ROOM_NEXT_DEAL_SECONDS=1 \
  RUMMY_ROOM_BOT_THINK_MIN_MS=0 RUMMY_ROOM_BOT_THINK_MAX_MS=20 \
  "$room_server" > "$scratch/room.log" 2> "$scratch/room.err" &
pids+=($!)
room_port="$(port_of "${pids[0]}" "$scratch/room.log")" || fail "the room server did not start listening"

cat > "$scratch/api.conf" <<CONF
listen = 127.0.0.1
port = 0
database = $scratch/rummy-api.sqlite
token_secret = $secret
room_host = 127.0.0.1
room_port = $room_port
room_api_key = $key
service_key = $(od -An -tx1 -N32 /dev/urandom | tr -d ' \n')
CONF
chmod 600 "$scratch/api.conf"  # it holds the secrets; the server refuses it readable by others
"$api_server" --config "$scratch/api.conf" > "$scratch/api.log" 2> "$scratch/api.err" &
pids+=($!)
api_port="$(port_of "${pids[1]}" "$scratch/api.log")" || fail "the web API server did not start listening"

started=$SECONDS
status=0
TMPDIR="$scratch" "$headless" --api "http://127.0.0.1:$api_port" --play "$deals" --timeout 15 "$@" \
  > "$scratch/headless.log" 2>&1 || status=$?
cat "$scratch/headless.log"
[ "$status" -eq 0 ] || fail "rummy-headless --play $deals exited $status"
played="$(grep -c '^deal [0-9]*: winner ' "$scratch/headless.log" || true)"
[ "$played" -eq "$deals" ] || fail "expected $deals deal lines, saw $played"
grep -q "^played $deals deal(s)$" "$scratch/headless.log" || fail "no closing line for $deals deals"
echo "played $deals deals in $(( SECONDS - started )) s"
