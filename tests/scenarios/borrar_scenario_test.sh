#!/usr/bin/env bash
# Borrar (Ctrl+Delete) asks "¿Anular Registro(s)?" in Spanish buttons: "No" keeps the contact, "Sí"
# deletes it; the dialog answers the keyboard afterwards.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x
scen_make_db
before="$(sql "SELECT count(*) FROM contactos")"
first="$(sql "SELECT \"RAZON_SOCIAL\" FROM contactos ORDER BY \"RAZON_SOCIAL\" LIMIT 1")"
scen_launch
scen_dialog
main="$(window "Quintara de Contactos")"

key ctrl+Home
key ctrl+Delete
# "No" is answered only to the question seen by its title: "No keeps the contact" proves nothing when
# the question never came.
expect_box "$main" "Solicitud de Información" borrar_question >/dev/null && key alt+n
only_windows "$main"
key ctrl+Delete
# The question shows again only once the first Borrar has ended, so the count is final here.
if expect_box "$main" "Solicitud de Información" borrar_question_si >/dev/null; then
    [[ "$(sql "SELECT count(*) FROM contactos")" == "$before" ]] || fail "No deleted the contact"
    key alt+s
fi
only_windows "$main"
until_sql "SELECT count(*) FROM contactos" "$((before - 1))" "Sí did not delete one contact"
until_sql "SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" = '${first//\'/\'\'}'" 0 "the first contact is still there"
expect_dialog_answers borrado
scen_quit
scen_end
