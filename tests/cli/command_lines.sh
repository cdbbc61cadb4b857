#!/usr/bin/env bash
# What a newcomer types first: every program and script answers --help with its usage and exit status 0,
# starting nothing; an unknown option is refused with status 2 and a pointer to --help; rummy-app names
# the screens when --screenshot is given one that does not exist.
# Usage: command_lines.sh SOURCE_DIR PROGRAM...
set -uo pipefail
source_dir="$1"
shift
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs a command with a home of its own, so nothing it might write lands in the real one.
run() {
  local out="$1" err="$2"
  shift 2
  HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" XDG_CONFIG_HOME="$scratch/home/config" \
    XDG_RUNTIME_DIR="$scratch/runtime" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 20 "$@" >"$out" 2>"$err" </dev/null
}
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"

check_help() {
  local name="$1"
  shift
  run "$scratch/out" "$scratch/err" "$@" --help
  local status=$?
  [ "$status" -eq 0 ] || fail "$name --help exited $status: $(cat "$scratch/err")"
  head -n1 "$scratch/out" | grep -q "^usage: $name" || fail "$name --help does not begin with its usage: $(head -n1 "$scratch/out")"
  grep -q -- "--help" "$scratch/out" || fail "$name --help does not describe --help"
  [ "$(wc -l <"$scratch/out")" -ge 4 ] || fail "$name --help describes no options"
  [ ! -s "$scratch/err" ] || fail "$name --help wrote to standard error: $(cat "$scratch/err")"
}

check_refusal() {
  local name="$1"
  shift
  run "$scratch/out" "$scratch/err" "$@" --no-such-option
  local status=$?
  [ "$status" -eq 2 ] || fail "$name --no-such-option exited $status, not 2"
  grep -q -- "--help" "$scratch/err" || fail "$name --no-such-option does not point at --help: $(cat "$scratch/err")"
}

for program in "$@"; do
  name="$(basename "$program")"
  check_help "$name" "$program"
  check_refusal "$name" "$program"
done

# The scripts, each copied alone into an empty folder: were --help not handled first, they would reach
# for scripts/deps.sh and the build, which are not there, and fail.
for script in play test; do
  mkdir -p "$scratch/alone-$script"
  cp "$source_dir/$script" "$scratch/alone-$script/"
  check_help "./$script" "$scratch/alone-$script/$script"
  [ "$(ls -A "$scratch/alone-$script")" = "$script" ] || fail "./$script --help made $(ls -A "$scratch/alone-$script")"
done
[ -z "$(ls -A "$scratch/home")" ] || fail "--help wrote into the home folder: $(ls -A "$scratch/home")"

for program in "$@"; do
  [ "$(basename "$program")" = rummy-app ] || continue
  run "$scratch/out" "$scratch/err" "$program" --screenshot NoSuchScreen --out "$scratch/none.png"
  status=$?
  [ "$status" -eq 2 ] || fail "rummy-app --screenshot NoSuchScreen exited $status, not 2"
  for screen in Splash LoginScene CreateAccount RummyLobby; do
    grep -q "NoSuchScreen.* $screen\b" "$scratch/err" || fail "the unknown screen's error does not list $screen: $(cat "$scratch/err")"
  done
done

# The table replay reads its script from standard input: a line it cannot run is reported with its
# number, the lines after it still run, and the exit status says a line failed.
for program in "$@"; do
  [ "$(basename "$program")" = rummy-table-replay ] || continue
  printf 'me 77 Asha\njump 3\ndump\n' | HOME="$scratch/home" timeout 20 "$program" >"$scratch/out" 2>"$scratch/err"
  status=$?
  [ "$status" -eq 1 ] || fail "rummy-table-replay with a bad line exited $status, not 1"
  grep -qx 'error: line 2: unknown step "jump".*' "$scratch/out" || fail "rummy-table-replay did not report line 2: $(cat "$scratch/out")"
  grep -qx 'dump line 3 at 0.00 s' "$scratch/out" || fail "rummy-table-replay stopped at the bad line: $(cat "$scratch/out")"
  run "$scratch/out" "$scratch/err" "$program" "$scratch/no-such-script"
  status=$?
  [ "$status" -eq 2 ] || fail "rummy-table-replay with a missing script exited $status, not 2"
  # Pictures of the table at each dump, drawn without a display; a bad size is refused before anything runs.
  if "$program" --help | grep -q -- --shots; then
    printf 'me 77 Asha\ndump\n' | HOME="$scratch/home" SDL_VIDEODRIVER=dummy timeout 30 "$program" --shots "$scratch/shots" --size 854x480 >"$scratch/out" 2>"$scratch/err"
    [ -s "$scratch/shots/line-2.png" ] || fail "rummy-table-replay --shots drew no picture: $(cat "$scratch/out" "$scratch/err")"
    grep -qx "picture: $scratch/shots/line-2.png" "$scratch/out" || fail "rummy-table-replay --shots did not say where the picture went"
    run "$scratch/out" "$scratch/err" "$program" --size 12 -
    [ $? -eq 2 ] || fail "rummy-table-replay --size 12 was not refused"
  fi
done

# The headless player refuses a bad --play, --seats or --timeout before it reaches for any server: the
# address given would answer nothing, so reaching it would fail with 1, not 2.
for program in "$@"; do
  [ "$(basename "$program")" = rummy-headless ] || continue
  while IFS='|' read -r arguments expected; do
    # shellcheck disable=SC2086
    run "$scratch/out" "$scratch/err" "$program" --api http://127.0.0.1:9 $arguments
    status=$?
    [ "$status" -eq 2 ] || fail "rummy-headless $arguments exited $status, not 2"
    grep -q -- "$expected" "$scratch/err" || fail "rummy-headless $arguments did not say \"$expected\": $(cat "$scratch/err")"
  done <<'CASES'
--play 0|--play needs a number of deals
--play two|--play needs a number of deals
--play 3x|--play needs a number of deals
--play|--play needs a value
--play 2 --seats 3|--seats takes 2 or 6
--play 2 --no-room|--play needs the room server
--play 1 --timeout 0|--timeout needs a positive number
CASES
done

if [ "$failures" -eq 0 ]; then
  echo "every command line answers --help and refuses an unknown option"
  exit 0
fi
exit 1
