#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests, in a folder of its own.
#
#   scripts/postgres-cluster.sh start DIR   makes DIR (private, 0700) a new cluster, starts it listening only
#                                           on a Unix socket in DIR (no TCP) and prints its connection string
#                                           (what RUMMY_TEST_POSTGRES takes)
#   scripts/postgres-cluster.sh stop DIR    stops it and removes DIR and everything in it
#
# PostgreSQL refuses to run as root: run as root (as CI does), the server runs as the postgres user (or a
# system user made for it), which is handed the folder. Durability is traded for speed (fsync off): the
# cluster lives for one test run.
set -euo pipefail

usage() {
  echo "usage: scripts/postgres-cluster.sh start|stop DIR" >&2
  exit 2
}
[ $# -eq 2 ] || usage
command="$1"
dir="$2"

bindir() {
  local found
  found="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)"
  if [ -z "$found" ] || [ ! -x "$found/initdb" ]; then
    echo "postgres-cluster: no PostgreSQL server found (scripts/deps.sh installs postgresql)" >&2
    exit 1
  fi
  echo "$found"
}

# The user the server runs as: whoever runs this, or a non-root user when that is root.
server_user() {
  if [ "$(id -u)" -ne 0 ]; then
    id -un
  elif id -u postgres >/dev/null 2>&1; then
    echo postgres
  else
    id -u rummy-postgres >/dev/null 2>&1 ||
      useradd --system --no-create-home --shell /usr/sbin/nologin rummy-postgres
    echo rummy-postgres
  fi
}

as_server() {
  local user="$1"
  shift
  if [ "$(id -u)" -eq 0 ]; then
    (cd "$dir" && runuser -u "$user" -- "$@")
  else
    "$@"
  fi
}

case "$command" in
  start)
    umask 077
    mkdir -p "$dir"
    dir="$(cd "$dir" && pwd)"
    chmod 700 "$dir"
    # A Unix socket's path has room for about 100 bytes.
    if [ ${#dir} -gt 80 ]; then
      echo "postgres-cluster: $dir is too long a path for the server's socket; use a shorter one" >&2
      exit 1
    fi
    bin="$(bindir)"
    user="$(server_user)"
    [ "$(id -u)" -ne 0 ] || chown "$user" "$dir"
    as_server "$user" "$bin/initdb" --pgdata="$dir/data" --username=postgres --auth=trust --encoding=UTF8 \
      --locale=C.UTF-8 --no-sync > "$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    # Only the socket in the private folder: nobody else on the machine can reach it, so trust is safe.
    as_server "$user" "$bin/pg_ctl" --pgdata="$dir/data" --log="$dir/server.log" --wait --silent \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c synchronous_commit=off \
          -c full_page_writes=off -c max_connections=400 -c shared_buffers=64MB" start ||
      { cat "$dir/server.log" >&2; exit 1; }
    echo "host=$dir user=postgres dbname=postgres"
    ;;
  stop)
    if [ -d "$dir/data" ] && [ -f "$dir/data/postmaster.pid" ]; then
      bin="$(bindir)"
      owner="$(stat -c %U "$dir/data")"
      as_server "$owner" "$bin/pg_ctl" --pgdata="$dir/data" --mode=immediate --wait --silent stop || true
    fi
    rm -rf "$dir"
    ;;
  *) usage ;;
esac
