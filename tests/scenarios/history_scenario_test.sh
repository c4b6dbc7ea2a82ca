#!/usr/bin/env bash
# Two changes by another client are listed by Commandos → Historial... (Alt+C, H), newest first; the
# arrow keys choose the oldest, Recuperar esta versión (Alt+R) puts it back and the table holds the
# contact exactly as it was before the first change.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x
scen_make_db
scen_launch
scen_dialog
main="$(window "Quintara de Contactos")"

first="$(sql "SELECT \"RAZON_SOCIAL\" FROM contactos ORDER BY \"RAZON_SOCIAL\" LIMIT 1")"
quoted="${first//\'/\'\'}"
before="$(sql "SELECT c::text FROM contactos c WHERE \"RAZON_SOCIAL\" = '$quoted'")"
sql "UPDATE contactos SET \"NOMBRE\" = 'Cambio uno' WHERE \"RAZON_SOCIAL\" = '$quoted'"
sql "UPDATE contactos SET \"POBLACION\" = 'Cambio dos' WHERE \"RAZON_SOCIAL\" = '$quoted'"

# The first contact, read again as it is stored now.
key ctrl+Home
key Next
key ctrl+Home
key alt+c
key h
expect_window "Historial - $first" >/dev/null || exit 1
shot history_window
key Down
shot history_oldest_chosen
key alt+r
gone "Historial - $first"
shot history_restored
until_sql "SELECT c::text FROM contactos c WHERE \"RAZON_SOCIAL\" = '$quoted'" "$before" \
    "Recuperar esta versión did not put $first back as it was"
until_sql "SELECT count(*) FROM quintara.historial WHERE \"CLAVE\" = '$quoted'" 3 \
    "the restore was not kept as a version of its own"
only_windows "$main"
scen_quit
scen_end
