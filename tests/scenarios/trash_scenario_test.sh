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
w=$(new_window "$main") && key alt+s
sleep 0.5
[[ -z "$(sql "SELECT 1 FROM contactos WHERE \"RAZON_SOCIAL\" = '$quoted'")" ]] || fail "Borrar did not delete $gone_key"
[[ "$(sql "SELECT count(*) FROM papelera WHERE \"FILA\"->>'RAZON_SOCIAL' = '$quoted'")" == 1 ]] \
    || fail "the deleted contact is not in the trash"

key alt+c
key p
trash="$(expect_window "Papelera")" || exit 1
shot trash_window
key alt+r
gone "Papelera"
shot trash_restored
[[ "$(sql "SELECT c::text FROM contactos c WHERE \"RAZON_SOCIAL\" = '$quoted'")" == "$before" ]] \
    || fail "Recuperar did not put $gone_key back as it was"
[[ "$(sql "SELECT count(*) FROM papelera")" == 0 ]] || fail "the restored contact is still in the trash"

# The window shows the contact put back: a NOMBRE typed now lands in it.
click_in "$(window "Quintara de Contactos")" 290 114
key ctrl+a
type_text "Recuperado"
key ctrl+s
[[ "$(sql "SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = '$quoted'")" == Recuperado ]] \
    || fail "the window does not show $gone_key after Recuperar"
scen_quit
scen_end
