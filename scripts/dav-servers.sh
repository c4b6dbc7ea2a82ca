#!/usr/bin/env bash
# Throwaway CardDAV servers for the sync tests: Debian's radicale and xandikos, each on a free loopback
# port, each with a user and password of its own and one empty address book. Radicale checks its users
# against an htpasswd file; xandikos has no users, so a small Basic-authentication front
# (dav-auth-front.py) stands before it. Each server is reached through such a front (which lets
# radicale's requests through unchecked) that logs every request, and only the fronts' ports are given out.
#
# Usage: dav-servers.sh start FOLDER   makes and starts both in FOLDER (which must not exist) and prints
#                                      the variables that reach them, as shell assignments:
#          QUINTARA_RADICALE_URL, QUINTARA_RADICALE_USER, QUINTARA_RADICALE_PASSWORD
#          QUINTARA_XANDIKOS_URL, QUINTARA_XANDIKOS_USER, QUINTARA_XANDIKOS_PASSWORD
#          QUINTARA_RADICALE_LOG, QUINTARA_XANDIKOS_LOG  the request logs, one "METHOD PATH" line each
#          QUINTARA_RADICALE_CONFIG                     radicale's configuration (to start it again)
#          QUINTARA_RADICALE_HTTPS_URL, QUINTARA_RADICALE_CA  the same radicale over https, and the
#                                       authority that signed its certificate
#        (each URL is the server's root: a client finds the address book from it)
#        dav-servers.sh stop FOLDER    stops them and removes FOLDER
set -euo pipefail

die() {
    echo "dav-servers: $*" >&2
    exit 1
}

[[ $# -eq 2 ]] || { echo "usage: dav-servers.sh start|stop FOLDER" >&2; exit 2; }
command="$1"
folder="$(realpath -m "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

stop_all() {
    for pidfile in "$folder"/*.pid; do
        [[ -f "$pidfile" ]] || continue
        kill "$(cat "$pidfile")" 2>/dev/null || true
    done
}

case "$command" in
stop)
    [[ -d "$folder" ]] || exit 0
    stop_all
    rm -rf "$folder"
    exit 0
    ;;
start) ;;
*) echo "usage: dav-servers.sh start|stop FOLDER" >&2; exit 2 ;;
esac

for program in radicale xandikos python3; do
    command -v "$program" >/dev/null || die "$program is not installed (scripts/install-deps.sh installs it)"
done
[[ ! -e "$folder" ]] || die "$folder exists already"
mkdir -p "$folder"
trap 'stop_all' ERR

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
secret() { od -An -N8 -tx1 /dev/urandom | tr -d ' \n'; }
# Waits until something answers HTTP on the port (any status), at most 30 s.
wait_port() {
    for _ in $(seq 1 300); do
        if python3 - "$1" 2>/dev/null <<'PY'
import http.client, sys
c = http.client.HTTPConnection("127.0.0.1", int(sys.argv[1]), timeout=1)
c.request("OPTIONS", "/")
c.getresponse()
PY
        then return 0; fi
        sleep 0.1
    done
    return 1
}

# Radicale: an htpasswd file of one user, the address book made on disk as radicale keeps its own;
# a front that lets every request through logs them.
r_back="$(free_port)"
r_port="$(free_port)"
r_user=ana
r_password="rad-$(secret)"
r_root="$folder/radicale"
mkdir -p "$r_root/collections/collection-root/$r_user/contactos"
printf '{"tag": "VADDRESSBOOK", "D:displayname": "Contactos"}' \
    >"$r_root/collections/collection-root/$r_user/contactos/.Radicale.props"
printf '%s:%s\n' "$r_user" "$r_password" >"$r_root/users"
cat >"$r_root/config" <<CONF
[server]
hosts = 127.0.0.1:$r_back
[auth]
type = htpasswd
htpasswd_filename = $r_root/users
htpasswd_encryption = plain
delay = 0
[rights]
type = owner_only
[storage]
filesystem_folder = $r_root/collections
[logging]
level = warning
CONF
radicale --config "$r_root/config" >"$r_root/log" 2>&1 &
echo $! >"$folder/radicale.pid"
python3 "$here/dav-auth-front.py" "$r_port" "$r_back" - - "$r_root/requests" >"$r_root/front.log" 2>&1 &
echo $! >"$folder/radicale-front.pid"
wait_port "$r_back" || { tail -n 20 "$r_root/log" >&2; die "radicale did not start"; }
wait_port "$r_port" || { tail -n 20 "$r_root/front.log" >&2; die "the front of radicale did not start"; }

# The same radicale over https, its certificate signed by an authority made for the run (the account's
# sslrootcert): a second radicale on the same collections and users.
certs="$folder/certs"
mkdir -p "$certs"
(
    cd "$certs"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quintara test CA" \
        -keyout ca.key -out ca.crt 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout server.key -out server.csr 2>/dev/null
    printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' >server.ext
    openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
        -extfile server.ext -out server.crt 2>/dev/null
) || die "openssl could not make the certificates"
s_port="$(free_port)"
sed -e "s/^hosts = .*/hosts = 127.0.0.1:$s_port/" "$r_root/config" >"$r_root/config-https"
cat >>"$r_root/config-https" <<CONF
[server]
ssl = True
certificate = $certs/server.crt
key = $certs/server.key
CONF
# One [server] section: the https lines join the first one.
python3 - "$r_root/config-https" <<'PY'
import configparser, sys
c = configparser.ConfigParser(strict=False)
c.read(sys.argv[1])
with open(sys.argv[1], "w") as f:
    c.write(f)
PY
radicale --config "$r_root/config-https" >"$r_root/log-https" 2>&1 &
echo $! >"$folder/radicale-https.pid"
for _ in $(seq 1 300); do
    python3 -c 'import socket, sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1)' "$s_port" 2>/dev/null && break
    sleep 0.1
done

# Xandikos: its default address book under the user's principal, behind the authentication front.
x_back="$(free_port)"
x_port="$(free_port)"
x_user=bruno
x_password="xan-$(secret)"
x_root="$folder/xandikos"
mkdir -p "$x_root"
xandikos -d "$x_root/data" --defaults -l 127.0.0.1 -p "$x_back" >"$x_root/log" 2>&1 &
echo $! >"$folder/xandikos.pid"
python3 "$here/dav-auth-front.py" "$x_port" "$x_back" "$x_user" "$x_password" "$x_root/requests" \
    >"$x_root/front.log" 2>&1 &
echo $! >"$folder/front.pid"
wait_port "$x_back" || { tail -n 20 "$x_root/log" >&2; die "xandikos did not start"; }
wait_port "$x_port" || { tail -n 20 "$x_root/front.log" >&2; die "the front of xandikos did not start"; }

cat <<VARS
export QUINTARA_RADICALE_URL=http://127.0.0.1:$r_port/
export QUINTARA_RADICALE_USER=$r_user
export QUINTARA_RADICALE_PASSWORD=$r_password
export QUINTARA_RADICALE_LOG=$r_root/requests
export QUINTARA_RADICALE_CONFIG=$r_root/config
export QUINTARA_RADICALE_HTTPS_URL=https://localhost:$s_port/
export QUINTARA_RADICALE_CA=$certs/ca.crt
export QUINTARA_XANDIKOS_URL=http://127.0.0.1:$x_port/
export QUINTARA_XANDIKOS_USER=$x_user
export QUINTARA_XANDIKOS_PASSWORD=$x_password
export QUINTARA_XANDIKOS_LOG=$x_root/requests
VARS
