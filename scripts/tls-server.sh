#!/usr/bin/env bash
# A throwaway team server for the tests: a PostgreSQL cluster on a free loopback port that takes only
# TLS connections with a SCRAM password (hostssl + scram-sha-256), its certificate signed by a
# certificate authority made for the run with openssl. A second authority, which signed nothing of
# this server's, lets tests check that a wrong one is refused.
#
# Usage: tls-server.sh start FOLDER   makes and starts the server in FOLDER (which must not exist) and
#                                     prints the variables that reach it, as shell assignments:
#          QUINTARA_TLS_HOST, QUINTARA_TLS_PORT   where it listens (the host name its certificate names)
#          QUINTARA_TLS_USER, QUINTARA_TLS_PASSWORD  a role that may create databases and roles
#          QUINTARA_TLS_CA, QUINTARA_TLS_WRONG_CA    the authority that signed it, and another one
#        tls-server.sh stop FOLDER    stops it and removes FOLDER
set -euo pipefail

die() {
    echo "tls-server: $*" >&2
    exit 1
}

[[ $# -eq 2 ]] || { echo "usage: tls-server.sh start|stop FOLDER" >&2; exit 2; }
command="$1"
folder="$(realpath -m "$2")"

# PostgreSQL refuses to run as root: the cluster then belongs to the postgres user.
if [[ $(id -u) -eq 0 ]]; then
    owner=postgres
    as_owner=(runuser -u postgres --)
else
    owner="$(id -un)"
    as_owner=()
fi
bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -t/ -k4,4n | tail -n 1)"
[[ -x "$bindir/pg_ctl" ]] || die "no PostgreSQL server programs found"

pg() { (cd / && "${as_owner[@]}" "$bindir/$1" "${@:2}"); }

case "$command" in
stop)
    [[ -d "$folder" ]] || exit 0
    if [[ -f "$folder/data/postmaster.pid" ]]; then pg pg_ctl stop -D "$folder/data" -m immediate -w -s || true; fi
    rm -rf "$folder"
    exit 0
    ;;
start) ;;
*) echo "usage: tls-server.sh start|stop FOLDER" >&2; exit 2 ;;
esac

[[ ! -e "$folder" ]] || die "$folder exists already"
mkdir -p "$folder"
chmod 711 "$folder"
certs="$folder/certs"
mkdir -p "$certs"

# The authorities and the server's certificate, valid for the host name and the loopback address.
(
    cd "$certs"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quintara test CA" \
        -keyout ca.key -out ca.crt 2>/dev/null
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Another test CA" \
        -keyout wrong-ca.key -out wrong-ca.crt 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout server.key -out server.csr 2>/dev/null
    printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' >server.ext
    openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
        -extfile server.ext -out server.crt 2>/dev/null
    chmod 644 ca.crt wrong-ca.crt server.crt
    chmod 600 server.key
) || die "openssl could not make the certificates"

password="tls-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')"
data="$folder/data"
mkdir -p "$data"
chown "$owner" "$data" "$certs/server.key" "$certs/server.crt"
printf '%s\n' "$password" >"$folder/pwfile"
chmod 644 "$folder/pwfile"
pg initdb -D "$data" -U quintara_tls --pwfile="$folder/pwfile" -E UTF8 --locale=C.UTF-8 \
    --auth-local=reject --auth-host=reject >"$folder/initdb.log" 2>&1 \
    || { cat "$folder/initdb.log" >&2; die "initdb failed"; }
rm -f "$folder/pwfile"
cat >"$data/pg_hba.conf" <<'EOF'
# Only TLS, only a SCRAM password, only from this machine.
hostssl all all 127.0.0.1/32 scram-sha-256
hostssl all all ::1/128 scram-sha-256
EOF
cat >>"$data/postgresql.conf" <<EOF

# The team server of the tests.
listen_addresses = '127.0.0.1'
unix_socket_directories = ''
ssl = on
ssl_cert_file = '$certs/server.crt'
ssl_key_file = '$certs/server.key'
password_encryption = 'scram-sha-256'
EOF

# A free port: one the kernel has no listener on; a start that loses a race for it tries another.
started=0
for _ in $(seq 1 20); do
    port=$((20000 + RANDOM % 20000))
    ss -Hltn "sport = :$port" 2>/dev/null | grep -q . && continue
    if pg pg_ctl start -D "$data" -w -t 60 -s -l "$data/server.log" -o "-p $port" >/dev/null 2>&1; then
        started=1
        break
    fi
done
(( started )) || { tail -n 20 "$data/server.log" >&2 || true; die "the server did not start"; }

cat <<EOF
export QUINTARA_TLS_HOST=localhost
export QUINTARA_TLS_PORT=$port
export QUINTARA_TLS_USER=quintara_tls
export QUINTARA_TLS_PASSWORD=$password
export QUINTARA_TLS_CA=$certs/ca.crt
export QUINTARA_TLS_WRONG_CA=$certs/wrong-ca.crt
EOF
