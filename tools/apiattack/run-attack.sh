#!/usr/bin/env bash
# Starts a rummy-api-server on 127.0.0.1 with a fresh SQLite file and its own hashing cost, tries one attack
# on it (tools/apiattack/api-attack.py) and stops it.
#   tools/apiattack/run-attack.sh SERVER ATTACK [SERVER_CORES] [CLIENT_CORES] [extra key=value settings...]
# e.g. tools/apiattack/run-attack.sh build/server/api/rummy-api-server login 1-4 5-12
set -euo pipefail
server="$1" attack="$2" server_cores="${3:-1-4}" client_cores="${4:-5-12}"
shift $(( $# < 4 ? $# : 4 ))
scratch="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$scratch"' EXIT
umask 077
{
  echo "database = $scratch/api.sqlite"
  echo "token_secret = $(od -An -tx1 -N32 /dev/urandom | tr -d ' \n')"
  for setting in "$@"; do echo "$setting"; done
} > "$scratch/api.conf"
limit=()
# Out of descriptors: accept fails while the attack's connections wait in the backlog.
[ "$attack" = accept ] && limit=(prlimit --nofile=64)
"${limit[@]}" taskset -c "$server_cores" "$server" --config "$scratch/api.conf" > "$scratch/out" 2> "$scratch/err" &
pid=$!
for _ in $(seq 100); do grep -q listening "$scratch/out" && break; sleep 0.1; done
port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$scratch/out")"
[ "$attack" = accept ] && attack=conns
taskset -c "$client_cores" python3 "$(dirname "$0")/api-attack.py" "$port" "$attack" --pid "$pid" \
  --database "$scratch/api.sqlite"
