#!/usr/bin/env bash
# Borrar keeps the contact in the trash: Commandos → Papelera... (Alt+C, P) lists it first, Recuperar
# (Alt+R) puts it back and the window shows it again, checked by retyping its NOMBRE and saving.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x
scen_make_db
scen_launch
scen_dialog
main="$(window "Quintara de Contactos")"

gone_key="$(sql "SELECT \"RAZON_SOCIAL\" FROM contactos ORDER BY \"RAZON_SOCIAL\" OFFSET 1 LIMIT 1")"
quoted="${gone_key//\'/\'\'}"
before="$(sql "SELECT c::text FROM contactos c WHERE \"RAZON_SOCIAL\" = '$quoted'")"

key ctrl+Home
key Next
key ctrl+Delete
expect_box "$main" "Solicitud de Información" trash_delete_question >/dev/null && key alt+s
only_windows "$main"
until_sql "SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" = '$quoted'" 0 "Borrar did not delete $gone_key"
until_sql "SELECT count(*) FROM papelera WHERE \"FILA\"->>'RAZON_SOCIAL' = '$quoted'" 1 \
    "the deleted contact is not in the trash"

key alt+c
key p
trash="$(expect_window "Papelera")" || exit 1
shot trash_window
key alt+r
gone "Papelera"
shot trash_restored
until_sql "SELECT c::text FROM contactos c WHERE \"RAZON_SOCIAL\" = '$quoted'" "$before" \
    "Recuperar did not put $gone_key back as it was"
until_sql "SELECT count(*) FROM papelera" 0 "the restored contact is still in the trash"

# The window shows the contact put back: a NOMBRE typed now lands in it.
click_in "$(window "Quintara de Contactos")" 290 114
key ctrl+a
type_text "Recuperado"
key ctrl+s
until_sql "SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = '$quoted'" Recuperado \
    "the window does not show $gone_key after Recuperar"
scen_quit
scen_end
