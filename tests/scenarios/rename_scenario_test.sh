#!/usr/bin/env bash
# A changed RAZON SOCIAL of a stored contact is refused, and Escape in RAZON SOCIAL puts the stored key
# back; Commandos > Cambiar razón social... renames the contact (its other fields kept); renaming to a
# key that exists says "Clave Repetida", asks again with the typed name, and Escape there changes nothing.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x
scen_make_db
before="$(sql "SELECT count(*) FROM contactos")"
first="$(sql "SELECT \"RAZON_SOCIAL\" FROM contactos ORDER BY \"RAZON_SOCIAL\" LIMIT 1")"
q_first="${first//\'/\'\'}"
rest="$(sql "SELECT concat_ws('|', \"NOMBRE\", \"TELEFONO\", \"OBSERVACIONES\") FROM contactos WHERE \"RAZON_SOCIAL\" = '$q_first'")"
scen_launch
scen_dialog
main="$(window "Quintara de Contactos")"

key ctrl+Home
click_in "$main" 290 114  # NOMBRE, then back to RAZON SOCIAL
key shift+Tab
key ctrl+a
type_text "Otra Clave"
key ctrl+s
expect_box "$main" "Solicitud de Información" rename_key_refused >/dev/null && key Return
only_windows "$main"
key Escape  # in RAZON SOCIAL: the stored key back, the program goes on
expect_running "Escape in an edited RAZON SOCIAL ended the program"
key ctrl+s
only_windows "$main"
until_sql "SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" = '$q_first'" 1 "the stored key"

key alt+c
key z
expect_box "$main" "Cambiar razón social" rename_question >/dev/null
key ctrl+a
type_text "Renombrada SL"
key Return
until_sql "SELECT concat_ws('|', \"NOMBRE\", \"TELEFONO\", \"OBSERVACIONES\") FROM contactos WHERE \"RAZON_SOCIAL\" = 'Renombrada SL'" \
    "$rest" "the contact was not renamed with its other fields"
until_sql "SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" = '$q_first'" 0 "the old key is still there"

key alt+c
key z
expect_box "$main" "Cambiar razón social" rename_question_again >/dev/null
key ctrl+a
type_text "Seguros Pirineo"
key Return
expect_box "$main" "Mensaje Informativo" rename_repeated >/dev/null && key Return
expect_box "$main" "Cambiar razón social" rename_asked_again >/dev/null && key Escape
only_windows "$main"
until_sql "SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" IN ('Renombrada SL', 'Seguros Pirineo')" 2 \
    "a rename to an existing key changed the table"
until_sql "SELECT count(*) FROM contactos" "$before" "the contact count"
scen_quit
scen_end
