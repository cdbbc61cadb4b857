#!/usr/bin/env bash
# bench/app/idle-cpu.sh PROGRAM SECONDS [ARGS...]: starts PROGRAM with ARGS, lets it settle for two
# seconds, then prints the share of one core it used over SECONDS (user + system time from /proc), and
# stops it. Run it under the video driver to measure: SDL_VIDEODRIVER=dummy for no display, or inside
# xvfb-run for a real X window. Pin it with taskset for figures that compare.
set -euo pipefail
program=$1
seconds=$2
shift 2
errors=$(mktemp)
"$program" "$@" >/dev/null 2>"$errors" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "$errors"' EXIT
ticks() {
  if [ ! -r "/proc/$pid/stat" ]; then
    echo "$(basename "$program") stopped early:" >&2
    grep -v '^ALSA' "$errors" >&2 || true
    exit 1
  fi
  awk '{print $14 + $15}' "/proc/$pid/stat"
}
sleep 2
before=$(ticks)
sleep "$seconds"
after=$(ticks)
hz=$(getconf CLK_TCK)
awk -v a="$before" -v b="$after" -v hz="$hz" -v s="$seconds" -v p="$(basename "$program") $*" \
  'BEGIN { printf "%-60s %6.2f %% of a core\n", p, 100 * (b - a) / hz / s }'
