#!/usr/bin/env bash
# Writes tools/table-replay/scripts/NAME.expected anew from what rummy-table-replay prints for each
# NAME.replay, after a change that moves the table on purpose. Read the diff before committing it.
# Usage: scripts/refresh-replays.sh [BUILD_DIR]   (default: build)
set -euo pipefail
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  sed -n '2,4p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
tool="$build/tools/table-replay/rummy-table-replay"
[ -x "$tool" ] || { echo "no $tool: build the target rummy-table-replay first" >&2; exit 2; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for script in "$root"/tools/table-replay/scripts/*.replay; do
  name="$(basename "$script" .replay)"
  status=0
  HOME="$scratch" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$tool" "$script" >"$scratch/out" </dev/null || status=$?
  if [ "$status" -ne 0 ] || grep -q '^error:' "$scratch/out"; then
    grep '^error:' "$scratch/out" >&2 || true
    echo "$name did not run cleanly (status $status); its expected output is left as it was" >&2
    exit 1
  fi
  cp "$scratch/out" "${script%.replay}.expected"
  echo "wrote ${script%.replay}.expected"
done
