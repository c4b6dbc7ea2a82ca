#!/usr/bin/env bash
# The trash on the embedded database, on a cluster of the test's own (its own working folder and
# database folder; the test run's server is never touched):
# - a fresh database gets the table papelera and its delete trigger from the sample file's load;
# - a database made before the trash (the table, trigger and function removed) gets them at the next
#   start, its contacts untouched, and a delete then lands in the trash;
# - a later start adds nothing again;
# - a database with the trash but made before the roles gets its owner-run trigger and guard at start;
# - a database made before the history of changed contacts gets it at start, and a change then keeps
#   the earlier version.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
local_db="$repo/scripts/local-db.sh"

tmp="$(mktemp -d)"
# As root the cluster belongs to the postgres user, who must be able to reach its folder.
chmod 711 "$tmp"
export QUINTARA_HOME="$tmp/home" QUINTARA_DB_DIR="$tmp/db"
unset QUINTARA_PG_BINDIR PGHOST PGPORT PGDATABASE PGUSER PGSERVICE PGOPTIONS

cleanup() {
    bash "$local_db" stop --force >/dev/null 2>&1 || true
    rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

ensure() { bash "$local_db" ensure >"$tmp/ensure.log" 2>&1 || { cat "$tmp/ensure.log"; fail "ensure failed"; exit 1; }; }
# psql on the embedded database, as the program reaches it (the socket folder and user of its params).
q() {
    local params host user
    params="$(bash "$local_db" params)"
    host=$(sed -n "s/^sqlhost='\([^']*\)'.*/\1/p" <<<"$params")
    user=$(sed -n "s/.* user='\([^']*\)'.*/\1/p" <<<"$params")
    psql -X -q -tA -v ON_ERROR_STOP=1 -h "$host" -p 5432 -U "$user" -d quintara -c "$1"
}
# The trash's guard, and its trigger's function running as its owner.
has_guard() {
    q "SELECT EXISTS (SELECT 1 FROM pg_trigger WHERE tgrelid = to_regclass('public.papelera') AND tgname = 'papelera_guarda')
       AND (SELECT prosecdef FROM pg_proc WHERE oid = 'public.quintara_papelera()'::regprocedure)"
}
has_trash() {
    q "SELECT to_regclass('public.papelera') IS NOT NULL AND EXISTS (SELECT 1 FROM pg_trigger
       WHERE tgrelid = 'public.contactos'::regclass AND tgname = 'contactos_papelera')"
}

# --- A fresh database: the trash comes with the sample contacts ---
ensure
[[ $(has_trash) == t ]] || fail "a fresh database has no trash"
grep -q "adding the trash" "$tmp/ensure.log" && fail "a fresh database ran the upgrade"
grep -q "adding the roles" "$tmp/ensure.log" && fail "a fresh database ran the roles' upgrade"
[[ $(has_guard) == t ]] || fail "a fresh database has no guard on its trash"
[[ $(q "SELECT count(*) FROM contactos") == 38 ]] || fail "the sample contacts are not all there"

# --- A database of an older program: the next start adds the trash ---
q "SET client_min_messages = warning; DROP TABLE papelera; DROP FUNCTION quintara_papelera() CASCADE;
   INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\") VALUES ('Añadido a mano', 'Ana');"
[[ $(has_trash) == f ]] || fail "the trash was not removed for the test"
before="$(q "SELECT string_agg(c::text, '|' ORDER BY 1) FROM contactos c")"
bash "$local_db" stop >/dev/null
ensure
grep -q "adding the trash of deleted contacts to the database quintara" "$tmp/ensure.log" \
    || { cat "$tmp/ensure.log"; fail "the start did not add the trash"; }
[[ $(has_trash) == t ]] || fail "the upgrade left no trash"
[[ $(has_guard) == t ]] || fail "the trash added by the upgrade has no guard"
[[ "$(q "SELECT string_agg(c::text, '|' ORDER BY 1) FROM contactos c")" == "$before" ]] \
    || fail "the upgrade changed the contacts"
q "DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = 'Añadido a mano'"
[[ $(q "SELECT \"FILA\"->>'NOMBRE' FROM papelera") == Ana ]] || fail "a delete after the upgrade was not kept"

# --- A later start: nothing to add ---
ensure
grep -q "adding the trash" "$tmp/ensure.log" && fail "the trash was added twice"
[[ $(q "SELECT count(*) FROM papelera") == 1 ]] || fail "a later start changed the trash"

# --- A database made before the roles: the trash's function ran as the deleting role, no guard ---
q "SET client_min_messages = warning; DROP TRIGGER papelera_guarda ON papelera; DROP FUNCTION quintara_papelera_guarda();
   ALTER FUNCTION quintara_papelera() SECURITY INVOKER RESET search_path;"
[[ $(has_guard) == f ]] || fail "the guard was not removed for the test"
bash "$local_db" stop >/dev/null
ensure
grep -q "adding the roles of a shared server" "$tmp/ensure.log" || { cat "$tmp/ensure.log"; fail "the start did not add the roles"; }
[[ $(has_guard) == t ]] || fail "the upgrade left the trash without its guard"
[[ $(q "SELECT count(*) FROM papelera") == 1 ]] || fail "the roles' upgrade changed the trash"
ensure
grep -q "adding the roles" "$tmp/ensure.log" && fail "the roles were added twice"

# --- A database made before the history: the next start adds it ---
[[ $(q "SELECT to_regclass('quintara.historial') IS NOT NULL") == t ]] || fail "a database has no history"
q "SET client_min_messages = warning; DROP TABLE quintara.historial; DROP FUNCTION quintara_historial() CASCADE;"
bash "$local_db" stop >/dev/null
ensure
grep -q "adding the history of changed contacts" "$tmp/ensure.log" || { cat "$tmp/ensure.log"; fail "the start did not add the history"; }
q "UPDATE contactos SET \"NOMBRE\" = 'Otro' WHERE \"RAZON_SOCIAL\" = 'Bodegas Peñalba'"
[[ $(q "SELECT \"FILA\"->>'NOMBRE' FROM quintara.historial WHERE \"CLAVE\" = 'Bodegas Peñalba'") == "Íñigo Peñalba Ruiz" ]] \
    || fail "a change after the history's upgrade kept no earlier version"
ensure
grep -q "adding the history" "$tmp/ensure.log" && fail "the history was added twice"

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "PASS"
