#!/usr/bin/env bash
# The load script against the real servers, as an operator runs it: a short run prints every figure, and a
# run that fails or is stopped leaves none of the processes it started behind. Usage: SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$1
build=$2
script=$source_dir/tools/roomload/run-load.sh
out=$(mktemp)
trap 'rm -f "$out"' EXIT
failures=0
fail() { echo "FAIL: $*"; cat "$out"; failures=$((failures + 1)); }

# Every "started NAME pid N" the script printed must be gone once it is over.
none_left() {
    local pid
    for pid in $(sed -n 's/^started .* pid \([0-9]*\) .*/\1/p' "$out"); do
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid"
            return 1
        fi
    done
}

# case: a short run of two rooms prints a row per kind, the CPU of each process and the memory.
WARMUP=0 bash "$script" "$build" 2 1 >"$out" 2>&1 || fail "short run exited $?"
for line in '^kind +deliveries' '^broadcast +[0-9]' '^chat +[0-9]' '^echo +[0-9]' '^all +[0-9]' \
    '^cpu server \(pid [0-9]+\): [0-9.]+ % of a core' '^cpu fanout server \(pid' '^cpu echo server \(pid' \
    '^cpu load generator \(pid' '^memory server: .* KiB per connection' '^server CPU / fan-out harness CPU' \
    '^server CPU / echo harness CPU'; do
    grep -Eq "$line" "$out" || fail "short run printed no line like $line"
done
none_left || fail "short run left a process running"

# case: the load generator fails after the server started (a bad option): the server is stopped too.
LOAD_THREADS=0 bash "$script" "$build" 2 1 >"$out" 2>&1 && fail "a failed load reported success"
grep -q '^started rummy-room-server pid' "$out" || fail "the server did not start"
none_left || fail "a failed load left the server running"

# case: too few descriptors for the connections asked for: says what to raise and starts nothing.
(ulimit -Sn 512 && ulimit -Hn 512 && bash "$script" "$build" 200 1) >"$out" 2>&1 && fail "a run beyond the descriptor limit succeeded"
grep -q 'raise the hard limit' "$out" || fail "no word on which limit to raise"
grep -q '^started' "$out" && fail "started processes it had no descriptors for"

# case: the load generator alone checks the limit before it connects.
(ulimit -Sn 512 && ulimit -Hn 512 && "$build/tools/roomload/rummy-roomload" room --port 9 --rooms 200) >"$out" 2>&1 &&
    fail "the load generator ran beyond its descriptor limit"
grep -q 'needs 1264: raise the hard limit to 1264' "$out" || fail "the load generator did not say what to raise"

# case: the script is stopped while the load runs: everything it started stops with it.
WARMUP=30 bash "$script" "$build" 2 1 >"$out" 2>&1 &
runner=$!
for _ in $(seq 600); do grep -q '^connections .* open' "$out" && break; sleep 0.05; done
grep -q '^connections .* open' "$out" || fail "the load never connected"
kill -TERM "$runner"
wait "$runner"
[ $? -eq 143 ] || fail "a stopped run did not report it was stopped"
none_left || fail "a stopped run left a process running"

exit $((failures > 0))
