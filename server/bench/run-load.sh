#!/usr/bin/env bash
# Load benchmark of pellora-server: the game mix (score record, top-28 list, own rank, access
# event) at 64 connections against one server on SQLite and two servers on one PostgreSQL (the
# connections alternate between them), and nginx serving a static JSON file of the size of a
# top-28 reply as the reference. Everything listens on 127.0.0.1 only and is stopped by its
# process id when the script ends. nginx is installed (Debian package) when it is missing. Each
# run prints the cores the load generator and the measured server processes used (PostgreSQL's
# own processes are not counted), since all share the cores the script is given: run it pinned,
# for example `taskset -c 9-12 server/bench/run-load.sh build/server 10 64`.
#
#   server/bench/run-load.sh BUILD_SERVER_DIR [DURATION_SEC] [CONNECTIONS]
#
# BUILD_SERVER_DIR holds pellora-server and pellora-loadgen (build/server).
set -euo pipefail

bin=${1:?usage: run-load.sh BUILD_SERVER_DIR [DURATION_SEC] [CONNECTIONS]}
duration=${2:-10}
connections=${3:-64}
work=$(mktemp -d /tmp/pellora-bench-XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [[ -n "${pgdata:-}" ]]; then ${runas} "$pgbin/pg_ctl" -D "$pgdata" -m fast -w stop >/dev/null 2>&1 || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# A loopback port nothing listens on, below the range the kernel hands out to outgoing connections.
free_port() {
    local p
    while :; do
        p=$((10000 + RANDOM % 20000))
        (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; return; }
    done
}

# The port a pellora-server started with --port 0 names on its first line.
listening_port() {
    for _ in $(seq 1 200); do
        if grep -q "listening on" "$1" 2>/dev/null; then
            sed -n 's/.*listening on [^ ]*:\([0-9]*\) .*/\1/p' "$1" | head -1
            return 0
        fi
        sleep 0.05
    done
    cat "$1" >&2
    echo "the server did not start" >&2
    exit 1
}

wait_port() {
    for _ in $(seq 1 200); do
        (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
        sleep 0.05
    done
    echo "nothing listens on port $1" >&2
    return 1
}

if ! command -v nginx >/dev/null; then
    sudo=()
    [[ $(id -u) == 0 ]] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends nginx >/dev/null
fi

# The sign-in hash is a setting; filling the board with accounts need not pay for it. The load
# generator is one address whose 64 accounts each send a score every fourth request, far past
# what a player sends, so the rate limits are off here. The game sends each score with its run's
# replay, checked by replaying it; these scores go to the unchecked route instead (unchecked_scores),
# which records them the way a checked replay's score is recorded, so the mix times the store's
# score write and not a replay per fourth request.
echo '{"kdf_iterations": 1000, "signin_per_sec": 0, "writes_per_sec": 0, "unchecked_scores": true}' >"$work/settings.json"

run_server() { # $1 = label, $2 = --db value, $3 = number of instances
    local ports=() started=() port pid i
    for ((i = 0; i < ${3:-1}; i++)); do
        "$bin/pellora-server" --settings "$work/settings.json" --db "$2" --port 0 >"$work/$1-$i.log" 2>&1 &
        pid=$!
        pids+=("$pid")
        started+=("$pid")
        port=$(listening_port "$work/$1-$i.log")
        ports+=("$port")
    done
    local list
    list=$(IFS=,; echo "${ports[*]}")
    local watch
    watch=$(IFS=,; echo "${started[*]}")
    echo "== pellora-server, $1, ${#ports[@]} instance(s), $connections connections, ${duration}s"
    "$bin/pellora-loadgen" --port "$list" --connections "$connections" --duration "$duration" \
        --populate 1000 --dump-top "$work/top.json" --watch "$watch" || echo "(the run above had errors)"
    for pid in "${started[@]}"; do kill "$pid"; done
    for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
}

run_server sqlite "$work/bench.db" 1

# PostgreSQL: a throwaway cluster on loopback (run as nobody when we are root).
runas=""
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
if [[ -n "$pgbin" && -x "$pgbin/initdb" ]]; then
    pgdir="$work/pg"
    mkdir -p "$pgdir"
    if [[ $(id -u) == 0 ]]; then
        chown nobody "$pgdir"
        chmod 755 "$work"
        runas="runuser -u nobody --"
    fi
    pgport=$(free_port)
    pgdata="$pgdir/data"
    ${runas} "$pgbin/initdb" --no-sync -A trust -U pellora -E UTF8 --no-locale -D "$pgdata" >/dev/null
    ${runas} "$pgbin/pg_ctl" -D "$pgdata" -l "$pgdir/log" -w \
        -o "-c listen_addresses=127.0.0.1 -p $pgport -k $pgdir -c max_connections=200" start >/dev/null
    run_server postgresql "postgresql://pellora@127.0.0.1:$pgport/postgres" 2
else
    echo "== PostgreSQL binaries not found: the PostgreSQL run is left out" >&2
fi

# nginx serving the top-28 reply as a static file.
mkdir -p "$work/www" "$work/nginx"
cp "$work/top.json" "$work/www/top.json"
nport=$(free_port)
# As many worker processes as the cores this script may use (nginx's "auto" counts every core of
# the machine, whatever the affinity), as pellora-server has as many I/O threads.
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes $(nproc);
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 1024; }
http {
    access_log off;
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    keepalive_requests 1000000;
    server {
        listen 127.0.0.1:$nport;
        root $work/www;
        default_type application/json;
    }
}
CONF
chmod -R a+rX "$work/www"
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' &
nginxpid=$!
pids+=("$nginxpid")
wait_port "$nport"
sleep 0.5 # the workers are started after the port is bound
nginxworkers=$(tr ' ' '\n' <"/proc/$nginxpid/task/$nginxpid/children" | grep . | paste -sd,)
echo "== nginx, static $(stat -c %s "$work/top.json")-byte JSON, $connections connections, ${duration}s"
"$bin/pellora-loadgen" --port "$nport" --mode static --path /top.json --connections "$connections" --duration "$duration" \
    --watch "$nginxworkers" || echo "(the run above had errors)"
echo "== machine: $(nproc) cores, $(uname -r)"

# A sign-in flood beside signed-in players: one SQLite server with the default key-derivation cost,
# the game mix alone, then the game mix again while 64 more connections sign in new devices.
echo '{"signin_per_sec": 0, "writes_per_sec": 0, "unchecked_scores": true}' >"$work/flood.json"
"$bin/pellora-server" --settings "$work/flood.json" --db "$work/flood.db" --port 0 >"$work/flood.log" 2>&1 &
floodpid=$!
pids+=("$floodpid")
floodport=$(listening_port "$work/flood.log")
echo "== pellora-server, sqlite, default key derivation: game mix alone, $connections connections, ${duration}s"
"$bin/pellora-loadgen" --port "$floodport" --connections "$connections" --duration "$duration" --populate 0 \
    --watch "$floodpid" ||
    echo "(the run above had errors)"
echo "== the same game mix while $connections connections sign in new devices"
"$bin/pellora-loadgen" --port "$floodport" --mode signin --connections "$connections" --duration "$((duration + 4))" \
    >"$work/flood-signin.json" &
floodgen=$!
sleep 2
"$bin/pellora-loadgen" --port "$floodport" --connections "$connections" --duration "$duration" --populate 0 \
    --watch "$floodpid" ||
    echo "(the run above had errors)"
wait "$floodgen" || true
echo "== the sign-in flood itself"
cat "$work/flood-signin.json"
