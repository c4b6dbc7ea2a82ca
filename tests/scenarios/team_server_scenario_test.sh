#!/usr/bin/env bash
# Two desks on the team server (the test run's TLS-only server, reached with sslmode verify-full and a
# SCRAM password from sqlparams.dat): the second window's list is open while the first saves a new
# contact, and the list shows it without being touched. What the list shows is read back as a screen
# reader reads it (the accessible names of its cells), so the check is the new row itself. Under a
# window manager (openbox), as on a desktop, so that the keyboard goes to the window brought to the
# front. How soon a change shows is measured by bench/notices, not here.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
[[ -n "${QUINTARA_TLS_PORT:-}" ]] || { scen_log "no TLS server (scripts/test.sh starts one)"; exit 1; }
scen_start_x
scen_start_wm || { fail "openbox did not start"; exit 1; }
scen_start_a11y || { fail "no accessibility bus"; exit 1; }
# At the end the scenario's database on the TLS server goes too; the status is the scenario's.
end_team() {
    local status=$?
    kill -TERM -- "-$desk_a" "-$desk_b" 2>/dev/null || true
    psql "$tls dbname=postgres" -X -q -c "DROP DATABASE IF EXISTS $scen_db WITH (FORCE)" >/dev/null 2>&1 || true
    (exit "$status")
    scen_cleanup
}
trap end_team EXIT

# The scenario's database on the TLS server, as its administrator.
tls="host=$QUINTARA_TLS_HOST port=$QUINTARA_TLS_PORT user=$QUINTARA_TLS_USER sslmode=verify-full sslrootcert=$QUINTARA_TLS_CA"
export PGPASSWORD="$QUINTARA_TLS_PASSWORD"
psql "$tls dbname=postgres" -X -q -v ON_ERROR_STOP=1 -c "CREATE DATABASE $scen_db ENCODING 'UTF8' TEMPLATE template0"
psql "$tls dbname=$scen_db" -X -q -v ON_ERROR_STOP=1 -f "$repo/app/data/contactos.sql" >/dev/null
tls_sql() { psql "$tls dbname=$scen_db" -X -q -A -t -v ON_ERROR_STOP=1 -c "$1"; }
mkdir -p "$scen_tmp/dbfrom" "$scen_tmp/home/Documents"
printf "sqlhost='%s:%s' database='%s' user='%s' passw='%s' sslmode='verify-full' sslrootcert='%s'\n" \
    "$QUINTARA_TLS_HOST" "$QUINTARA_TLS_PORT" "$scen_db" "$QUINTARA_TLS_USER" "$QUINTARA_TLS_PASSWORD" \
    "$QUINTARA_TLS_CA" >"$scen_tmp/dbfrom/sqlparams.dat"

# Two desks: each its own working folder, both on the same server.
start_desk() {
    HOME="$scen_tmp/home" QUINTARA_HOME="$scen_tmp/$1" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
        setsid bash "$repo/scripts/launch.sh" "$QUINTARA_BINARY" --db-from "$scen_tmp/dbfrom" --lang es \
        >"$scen_tmp/$1.out" 2>"$scen_tmp/$1.err" &
    echo $!
}
desk_a="" desk_b=""
desk_a="$(start_desk desk-a)"
app_pid="$desk_a"
window_a="$(expect_window "Quintara de Contactos")" || { cat "$scen_tmp/desk-a.err" >&2; exit 1; }
desk_b="$(start_desk desk-b)"
app_pid="$desk_b"
window_b="$(new_window "$window_a")" || { fail "no second window"; cat "$scen_tmp/desk-b.err" >&2; exit 1; }
await "the keys in the second window" focused "$window_b"
xdotool windowmove --sync "$window_a" 20 40
xdotool windowmove --sync "$window_b" 20 470

# Desk B opens its list.
xdotool windowactivate --sync "$window_b"
key ctrl+l
list="$(expect_window "Lista de contactos")" || exit 1
xdotool windowmove --sync "$list" 560 40
# The list as a screen reader reads it: RAZON SOCIAL is the first column of each row.
list_shows() { accessible_table "Lista de contactos" | grep -xF -- "$1" >/dev/null; }
first="$(tls_sql "SELECT \"RAZON_SOCIAL\" FROM contactos ORDER BY 1 LIMIT 1")"
await "desk B's list to show its first contact, $first" list_shows "$first"
list_shows "Cerrajeria Luna" && fail "desk B's list shows the new contact before it was saved"

# Desk A comes to the front (the list keeps its rows), then saves a new contact: Nuevo, RAZON SOCIAL
# (the first field, where the focus is) and NOMBRE.
xdotool windowactivate --sync "$window_a"
await "the keys in desk A's window" focused "$window_a"
shot team_list_before
key ctrl+Home
key ctrl+n
type_text "Cerrajeria Luna"
key Tab
type_text "Luis Luna"
xdotool key ctrl+s
saved() { [[ "$(tls_sql "SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Cerrajeria Luna'")" == "Luis Luna" ]]; }
await "desk A to save the new contact" saved

# Desk B's list, untouched, shows the new row.
await "desk B's open list to show the new contact" list_shows "Cerrajeria Luna"
shot team_list_after

# Both desks end with the scenario (their ending is the other scenarios' business).
scen_end
