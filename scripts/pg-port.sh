# Sourced by the scripts that start a throwaway cluster with pg_virtualenv. pg_virtualenv gives its cluster
# port 5432 unless PGPORT names another, and its socket lives in the shared /var/run/postgresql, so a
# second run (or the system's own server) on 5432 makes it fail with a port conflict. A caller's PGPORT is
# kept; otherwise the kernel hands out a port nobody listens on.
if [[ -z "${PGPORT:-}" ]]; then
  PGPORT="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  export PGPORT
fi
