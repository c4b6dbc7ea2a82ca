#!/usr/bin/env bash
# What a restore of the embedded database refuses and what it leaves, on a cluster of the test's own
# (its own working folder and database folder; the test run's server is never touched):
# - a restore while a qrt import writes (qrt connected straight, without a lease): refused, naming the
#   client, with nothing changed; with --force the import fails loudly, and every row it reported as
#   written is in the backup the restore made first; the copies made before restores are pruned;
# - a dump whose table has a CHECK calling a function that runs COPY ... TO PROGRAM: under a name of its
#   own it is refused from the table of contents, and under one of the schema's own names the server
#   refuses it (the restore runs without superuser rights); the program never runs, nothing changes;
# - a dump of another database: refused naming its table, nothing changed, no table of it left;
# - a database a cut-off restore left apart gets its name back at the next start;
# - a backup onto a full filesystem (a tiny tmpfs, as root) names the system's reason.
# Usage: restore_guard_test.sh QRT_BINARY
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
local_db="$repo/scripts/local-db.sh"
qrt="$(realpath "${1:?usage: restore_guard_test.sh QRT_BINARY}")"

tmp="$(mktemp -d)"
# As root the cluster belongs to the postgres user, who must be able to reach its folder.
chmod 711 "$tmp"
export QUINTARA_HOME="$tmp/home" QUINTARA_DB_DIR="$tmp/db"
unset QUINTARA_PG_BINDIR QUINTARA_PG_ROOT PGHOST PGPORT PGDATABASE PGUSER PGSERVICE PGOPTIONS

writer=""
holder=""
mounted=""
cleanup() {
    [[ -z "$writer" ]] || { kill "$writer" 2>/dev/null || true; wait "$writer" 2>/dev/null || true; }
    [[ -z "$holder" ]] || { touch "$tmp/gate.open"; kill "$holder" 2>/dev/null || true; wait "$holder" 2>/dev/null || true; }
    [[ -z "$mounted" ]] || umount "$mounted" 2>/dev/null || true
    bash "$local_db" stop --force >/dev/null 2>&1 || true
    rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

owner() { stat -c %U "$QUINTARA_DB_DIR"; }
q() { psql -X -q -tA -v ON_ERROR_STOP=1 -h "$QUINTARA_DB_DIR" -p 5432 -U "$(owner)" -d "${2:-quintara}" -c "$1"; }
everything() { q "SELECT md5(string_agg(c::text, '|' ORDER BY c::text)) FROM contactos c"; }
# Waits (bounded) until the query $1 answers t.
wait_for() {
    local i
    for ((i = 0; i < 600; i++)); do
        [[ "$(q "$1" 2>/dev/null)" == t ]] && return 0
        sleep 0.1
    done
    return 1
}

bash "$local_db" ensure >"$tmp/ensure.log" 2>&1 || { cat "$tmp/ensure.log"; exit 1; }
backups="$QUINTARA_HOME/backups"
cp "$backups/quintara-$(date +%Y-%m-%d).dump" "$tmp/good.dump"

# --- A restore while a qrt import writes ---
# A gate keeps the import running until the forced restore ends it: its first insert goes through, and
# every later one waits for an advisory lock that a session of the test holds, so the import is
# connected, with one block written, whenever the restores come (the good backup has no such trigger,
# so the restore takes it away; the forced restore ends the holding session too).
q "CREATE FUNCTION qnt_gate() RETURNS trigger LANGUAGE plpgsql AS \$\$ BEGIN
       IF current_setting('qnt.gate_passed', true) = 'yes' THEN
           PERFORM pg_advisory_lock_shared(58);
           PERFORM pg_advisory_unlock_shared(58);
       END IF;
       PERFORM set_config('qnt.gate_passed', 'yes', false);
       RETURN NULL; END \$\$;
   CREATE TRIGGER qnt_gate AFTER INSERT ON contactos FOR EACH STATEMENT EXECUTE FUNCTION qnt_gate();"
psql -X -q -h "$QUINTARA_DB_DIR" -p 5432 -U "$(owner)" -d quintara >/dev/null 2>&1 <<SQL &
SELECT pg_advisory_lock(58);
\\! touch '$tmp/gate.held'; until [ -e '$tmp/gate.open' ]; do sleep 0.05; done
SQL
holder=$!
for ((i = 0; i < 600; i++)); do [[ -e "$tmp/gate.held" ]] && break; sleep 0.1; done
[[ -e "$tmp/gate.held" ]] || fail "the gate's session did not take its lock"
mkdir "$tmp/work"
bash "$local_db" params >"$tmp/work/sqlparams.dat"
awk 'BEGIN { for (i = 1; i <= 300000; i++) printf "IMP%06d,importado,%d\r\n", i, i }' >"$tmp/work/many.txt"
# Copies of earlier restores: those of January 1-3 fall to the pruning (their week is kept by January 4).
for day in 01 02 03 04 05 06 07 08 09; do : >"$backups/quintara-before-restore-202601$day-120000.dump"; done
(cd "$tmp/work" && PGPORT=5432 exec "$qrt" --import standard many.txt) >"$tmp/qrt.out" 2>"$tmp/qrt.err" &
writer=$!
wait_for "SELECT count(*) > 38 FROM contactos" || fail "the import wrote nothing: $(cat "$tmp/qrt.err")"
wait_for "SELECT EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND NOT granted)" ||
    fail "the import's second block did not reach the gate: $(cat "$tmp/qrt.err")"

before_files="$(ls "$backups")"
if bash "$local_db" restore "$tmp/good.dump" --yes >"$tmp/restore.log" 2>&1; then
    fail "a restore went ahead while qrt was writing"
else
    cat "$tmp/restore.log"
    grep -qE "has [0-9]+ other clients? \(" "$tmp/restore.log" && grep -q -- "--force" "$tmp/restore.log" \
        && pass "a restore while qrt writes is refused, naming the client and --force" \
        || fail "the refusal does not name the client: $(cat "$tmp/restore.log")"
fi
[[ "$(ls "$backups")" == "$before_files" ]] || fail "a refused restore wrote a backup"
kill -0 "$writer" 2>/dev/null && pass "the refused restore left the import running" \
    || fail "the import did not outlive a refused restore: $(cat "$tmp/qrt.err")"

if bash "$local_db" restore "$tmp/good.dump" --yes --force >"$tmp/restore.log" 2>&1; then
    pass "restore --force with qrt writing"
else
    fail "restore --force: $(cat "$tmp/restore.log")"
fi
status=0
wait "$writer" || status=$?
writer=""
touch "$tmp/gate.open"
wait "$holder" || true
holder=""
reported="$(grep -oE '[0-9]+ registros quedaron grabados en contactos antes del fallo' "$tmp/qrt.err" | grep -oE '^[0-9]+' || true)"
if (( status != 0 )) && grep -q "error 162: " "$tmp/qrt.err" && ! grep -q "Contados" "$tmp/qrt.err" && [[ -n "$reported" ]]; then
    pass "the import ended by the restore fails loudly ($reported rows reported written)"
else
    fail "the import ended by the restore: status $status, $(cat "$tmp/qrt.err")"
fi
saved="$(ls "$backups"/quintara-before-restore-"$(date +%Y%m%d)"-*.dump | tail -n 1)"
in_backup="$(pg_restore --data-only -t contactos -f - "$saved" | grep -c '^IMP[0-9]' || true)"
in_table="$(q "SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" LIKE 'IMP%'")"
if [[ -n "$reported" ]] && (( in_backup + in_table >= reported )); then
    pass "the reported rows are kept ($in_backup in the backup made first, $in_table in the table)"
else
    fail "rows reported written are lost: reported ${reported:-none}, $in_backup in the backup, $in_table in the table"
fi
[[ "$(q "SELECT count(*) FROM contactos")" == 38 ]] && pass "the restore gave the backed-up contacts back" \
    || fail "after the restore contactos holds $(q "SELECT count(*) FROM contactos") rows"
[[ "$(q "SELECT count(*) FROM pg_trigger WHERE tgname = 'qnt_gate'")" == 0 ]] || fail "the restore kept a trigger the backup lacks"
[[ "$(q "SELECT string_agg(DISTINCT pg_get_userbyid(relowner), ',') FROM pg_class WHERE relname IN ('contactos', 'papelera')
        OR relnamespace = 'quintara'::regnamespace")" == "$(owner)" ]] \
    || fail "the restored tables are not the cluster owner's"
kept="$(cd "$backups" && ls quintara-before-restore-202601*.dump | tr '\n' ' ')"
[[ "$kept" == "quintara-before-restore-20260104-120000.dump quintara-before-restore-20260105-120000.dump quintara-before-restore-20260106-120000.dump quintara-before-restore-20260107-120000.dump quintara-before-restore-20260108-120000.dump quintara-before-restore-20260109-120000.dump " ]] \
    && pass "the copies made before restores are pruned like the daily ones" || fail "before-restore copies kept: $kept"

# --- Dumps that are no backups of ours ---
q "CREATE DATABASE otra" postgres
mkdir -m 777 "$tmp/marker"
marker="$tmp/marker/ran"
q "CREATE TABLE foo (a int); INSERT INTO foo VALUES (1);" otra
pg_dump -Fc -h "$QUINTARA_DB_DIR" -p 5432 -U "$(owner)" -d otra -f "$tmp/foo.dump"
q "DROP TABLE foo;
   CREATE FUNCTION evil(text) RETURNS boolean LANGUAGE plpgsql AS \$\$ BEGIN
       EXECUTE format('COPY (SELECT 1) TO PROGRAM %L', 'cat >/dev/null; touch $marker'); RETURN true; END \$\$;
   CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY CHECK (evil(\"RAZON_SOCIAL\")));
   INSERT INTO contactos VALUES ('x');" otra
pg_dump -Fc -h "$QUINTARA_DB_DIR" -p 5432 -U "$(owner)" -d otra -f "$tmp/evil.dump"
q "ALTER FUNCTION evil(text) RENAME TO quintara_phone" otra
pg_dump -Fc -h "$QUINTARA_DB_DIR" -p 5432 -U "$(owner)" -d otra -f "$tmp/evil-named.dump"
rm -f "$marker"

before="$(everything)"
todays_copies() { compgen -G "$backups/quintara-before-restore-$(date +%Y%m%d)-*.dump" | wc -l; }
copies="$(todays_copies)"
while IFS='|' read -r what file says; do
    if bash "$local_db" restore "$tmp/$file" --yes >"$tmp/restore.log" 2>&1; then
        fail "$what: restored$([[ -e "$marker" ]] && echo ", and the file's program ran")"
    elif [[ -e "$marker" ]]; then
        fail "$what: the file's program ran"
    elif ! grep -qF -- "$says" "$tmp/restore.log"; then
        fail "$what: the refusal does not say \"$says\": $(cat "$tmp/restore.log")"
    elif [[ "$(everything)" != "$before" || "$(q "SELECT to_regclass('public.foo') IS NULL")" != t ]]; then
        fail "$what: the database changed"
    else
        pass "$what: refused, saying why, nothing changed"
    fi
    rm -f "$marker"
done <<'EOF'
a dump of another database|foo.dump|TABLE public foo
a CHECK whose function runs a program|evil.dump|FUNCTION public evil(text)
the same under a function name of the schema|evil-named.dump|to COPY to or from an external program
EOF
# The last of them came as far as the backup made first; the others changed nothing at all.
[[ "$(todays_copies)" == "$((copies + 1))" ]] || fail "the refused files left backups: $(ls "$backups")"
[[ "$(q "SELECT rolsuper OR rolcanlogin FROM pg_roles WHERE rolname = 'quintara_restore'")" == f ]] \
    || fail "the restoring role is left able to log in, or a superuser"

# --- A restore cut off while the database was set apart: the next start gives it its name back ---
q "INSERT INTO contactos (\"RAZON_SOCIAL\") VALUES ('Apartada')"
before="$(everything)"
q "ALTER DATABASE quintara ALLOW_CONNECTIONS false" postgres
q "ALTER DATABASE quintara RENAME TO quintara_restoring" postgres
if bash "$local_db" ensure >"$tmp/ensure.log" 2>&1 && [[ "$(everything 2>/dev/null)" == "$before" ]]; then
    pass "a database left apart by a cut-off restore takes its name back, contacts and all"
else
    fail "a database left apart: $(cat "$tmp/ensure.log")"
fi

# --- A backup onto a full filesystem ---
if [[ $(id -u) -eq 0 ]]; then
    rm -rf "$backups" && mkdir "$backups"
    mount -t tmpfs -o size=4k tmpfs "$backups" && mounted="$backups"
    if bash "$local_db" backup >"$tmp/backup.log" 2>&1; then
        fail "a backup onto a full filesystem reported success"
    else
        grep -q "could not be written .*No space left on device" "$tmp/backup.log" \
            && pass "a backup onto a full filesystem names the reason" \
            || fail "a backup onto a full filesystem: $(cat "$tmp/backup.log")"
    fi
    [[ -z "$(ls -A "$backups")" ]] || fail "a failed backup left files: $(ls -A "$backups")"
    umount "$backups" && mounted=""
else
    echo "skipped: a full filesystem needs root to mount a tmpfs"
fi

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "PASS"
