#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server's tests and benchmarks.
#   scripts/pg.sh start DIR   installs PostgreSQL when missing, creates a cluster in a temporary
#                             folder, starts it on a free loopback port with its socket in that
#                             folder, and writes DIR/url (postgresql://shelftown@127.0.0.1:PORT/postgres)
#                             and DIR/password (mode 600).
#   scripts/pg.sh restart DIR [SECONDS]
#                             stops it as a crash would (immediate), waits SECONDS (default 0)
#                             and starts it again on the same port: the database going away mid-load.
#   scripts/pg.sh stop DIR    stops that cluster and removes it and DIR.
# The cluster runs as the invoking user, or as the unprivileged user shelftown-pg (created when
# missing) when that is root: PostgreSQL refuses to run as root. When PostgreSQL cannot be
# installed, start says so in one line and writes no url: the PostgreSQL cases then skip.
set -euo pipefail
cd "$(dirname "$0")/.."

action=${1:-}
dir=${2:-}
if [ -z "$action" ] || [ -z "$dir" ]; then
  echo "usage: scripts/pg.sh start|restart|stop DIR" >&2
  exit 2
fi

bindir() {
  local found
  found=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
  if [ -n "$found" ] && [ -x "$found/initdb" ]; then echo "$found"; fi
}

# Runs a command as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u shelftown-pg -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  [ -f "$dir/cluster" ] || return 0
  local data
  data=$(cat "$dir/cluster")
  local bin
  bin=$(bindir)
  if [ -n "$bin" ] && [ -f "$data/db/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$data/db" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  case "$data" in
    /tmp/shelftown-pg.*) rm -rf "$data" ;;
  esac
}

case "$action" in
start)
  if [ -z "$(bindir)" ]; then
    source scripts/deps.sh
    shelftown_install_deps postgresql-15 || true
  fi
  bin=$(bindir)
  if [ -z "$bin" ]; then
    echo "pg: SKIPPED - PostgreSQL could not be installed (Debian: postgresql-15)"
    exit 0
  fi
  mkdir -p "$dir"
  stop_cluster
  if [ "$(id -u)" -eq 0 ] && ! id shelftown-pg >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin shelftown-pg
  fi
  data=$(mktemp -d /tmp/shelftown-pg.XXXXXX)
  chmod 755 "$data"
  echo "$data" >"$dir/cluster"
  # The password lives in files only, never on a command line.
  python3 -c 'import secrets; print(secrets.token_hex(16))' >"$data/password"
  if [ "$(id -u)" -eq 0 ]; then chown shelftown-pg "$data" "$data/password"; fi
  chmod 600 "$data/password"
  as_owner "$bin/initdb" -D "$data/db" --username=shelftown --pwfile="$data/password" --auth=scram-sha-256 \
    --encoding=UTF8 --locale=C.UTF-8 >"$data/initdb.log" 2>&1 || {
    cat "$data/initdb.log" >&2
    exit 1
  }
  mkdir -p "$data/sock"
  if [ "$(id -u)" -eq 0 ]; then chown shelftown-pg "$data/sock"; fi
  # A free loopback port; the server is told it in its settings, not on its command line.
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  cat >>"$data/db/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$data/sock'
max_connections = 300
shared_buffers = 128MB
EOF
  as_owner "$bin/pg_ctl" -D "$data/db" -l "$data/db/server.log" -w -t 60 start >/dev/null
  cp "$data/password" "$dir/password"
  chmod 600 "$dir/password"
  echo "postgresql://shelftown@127.0.0.1:$port/postgres" >"$dir/url"
  echo "pg: PostgreSQL $("$bin/postgres" --version | awk '{print $3}') on 127.0.0.1:$port ($dir/url)"
  ;;
restart)
  data=$(cat "$dir/cluster")
  bin=$(bindir)
  as_owner "$bin/pg_ctl" -D "$data/db" -m immediate -w stop >/dev/null
  sleep "${3:-0}"
  as_owner "$bin/pg_ctl" -D "$data/db" -l "$data/db/server.log" -w -t 60 start >/dev/null
  ;;
stop)
  stop_cluster
  rm -rf "$dir"
  ;;
*)
  echo "usage: scripts/pg.sh start|restart|stop DIR" >&2
  exit 2
  ;;
esac
