#!/usr/bin/env bash
# Fails when a file includes a room above its own. The order of the rooms is the "layers" block of
# docs/architecture.md, so the rule and its explanation cannot drift apart.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed
while IFS= read -r line; do
  room="${line%%:*}"
  allowed["$room"]=" ${line#*:} "
done < <(sed -n '/^```layers$/,/^```$/p' docs/architecture.md | sed '1d;$d')

# The room of a path: its top folder, or the top two for the folders that group rooms.
room_of() {
  case "$1" in
    server/*|tools/*|tests/*|bench/*|fuzz/*) echo "$1" | cut -d/ -f1-2 ;;
    *) echo "${1%%/*}" ;;
  esac
}
# The name the rule is written under: tools/x, tests/x... share their group's line.
rule_of() {
  case "$1" in
    tools/*|tests/*|bench/*|fuzz/*) echo "${1%%/*}" ;;
    *) echo "$1" ;;
  esac
}

status=0
while IFS= read -r file; do
  own="$(room_of "$file")"
  rule="$(rule_of "$own")"
  if [ -z "${allowed[$rule]+x}" ]; then
    echo "$file: room '$own' is not in the layers block of docs/architecture.md" >&2
    status=1
    continue
  fi
  while IFS= read -r target; do
    [ -e "$target" ] || continue  # a system or library header that happens to look like ours
    other="$(room_of "$target")"
    [ "$other" = "$own" ] && continue
    case "$other" in
      tests/*)  # test rooms share code only through tests/support
        if [ "$other" != tests/support ] || [[ "$rule" != tests && "$rule" != bench && "$rule" != fuzz ]]; then
          echo "$file: includes $target from another test room" >&2
          status=1
        fi
        continue ;;
    esac
    case "${allowed[$rule]}" in
      *" * "*|*" $other "*) ;;
      *) echo "$file: room '$own' includes '$target' from room '$other', which is not below it" >&2
         status=1 ;;
    esac
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files -- '*.h' '*.cpp' '*.hpp' '*.cc')

[ $status -eq 0 ] && echo "layers: every include points to its own room or one below it"
exit $status
