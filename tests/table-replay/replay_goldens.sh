#!/usr/bin/env bash
# The replay scripts as acceptance tests: every tools/table-replay/scripts/NAME.replay runs through the
# real table screen with exit status 0, and what it prints is exactly NAME.expected next to it (the diff
# is printed otherwise; scripts/refresh-replays.sh writes the files anew). With pictures in the build,
# each script also draws every dump at 1280x720 and 1920x1080 into SHOTS/replay-NAME-WxH/, and the
# pictures change nothing of the printed text.
# Usage: replay_goldens.sh TOOL SCRIPTS_DIR SHOTS_DIR
set -uo pipefail
tool="$1"
scripts="$2"
shots="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

run() {
  HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 120 "$tool" "$@" 2>"$scratch/err" </dev/null
}

draws=false
"$tool" --help | grep -q -- --shots && draws=true
for script in "$scripts"/*.replay; do
  name="$(basename "$script" .replay)"
  expected="$scripts/$name.expected"
  run "$script" >"$scratch/out"
  status=$?
  [ "$status" -eq 0 ] || fail "$name exited $status"
  if grep -n '^error:' "$scratch/out"; then fail "$name has lines that did not run"; fi
  if [ ! -f "$expected" ]; then
    fail "$name has no $name.expected (scripts/refresh-replays.sh writes it)"
  elif ! diff -u "$expected" "$scratch/out"; then
    fail "$name printed something else than $name.expected (above; scripts/refresh-replays.sh refreshes it)"
  fi
  $draws || continue
  dumps=$(grep -c '^dump line ' "$scratch/out")
  for size in 1280x720 1920x1080; do
    folder="$shots/replay-$name-$size"
    rm -rf "$folder"
    run --shots "$folder" --size "$size" "$script" >"$scratch/drawn"
    [ $? -eq 0 ] || fail "$name --shots at $size exited $?: $(cat "$scratch/err")"
    grep -v '^picture: ' "$scratch/drawn" | diff -q - "$scratch/out" >/dev/null ||
      fail "$name prints something else with --shots at $size"
    pictures=$(find "$folder" -name 'line-*.png' -size +1k 2>/dev/null | wc -l)
    [ "$pictures" -eq "$dumps" ] || fail "$name at $size drew $pictures pictures for $dumps dumps"
  done
done

if [ "$failures" -eq 0 ]; then
  echo "every replay script printed its expected table$($draws && echo ' and drew its pictures')"
  exit 0
fi
exit 1
