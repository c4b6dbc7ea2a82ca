#!/usr/bin/env bash
# Closing keeps the edit: Escape and Archivo > Salir save a changed contact first. A new contact whose
# save fails (no RAZON SOCIAL) keeps the window open with the message; a second Escape asks
# "¿Descartar los cambios?", where No stays; the key typed then is saved by the next Escape.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x
scen_make_db
before="$(sql "SELECT count(*) FROM contactos")"
first="$(sql "SELECT \"RAZON_SOCIAL\" FROM contactos ORDER BY \"RAZON_SOCIAL\" LIMIT 1")"
q_first="${first//\'/\'\'}"
nombre_of_first="SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = '$q_first'"

# Escape on a changed NOMBRE: saved, and the program ends.
scen_launch
scen_dialog
main="$(window "Quintara de Contactos")"
key ctrl+Home
click_in "$main" 290 114  # NOMBRE
key ctrl+a
type_text "Raquel Tres"
scen_quit
until_sql "$nombre_of_first" "Raquel Tres" "Escape did not save the changed NOMBRE"

# Archivo > Salir likewise.
scen_launch
scen_dialog
main="$(window "Quintara de Contactos")"
key ctrl+Home
click_in "$main" 290 114
key ctrl+a
type_text "Raquel Cuatro"
key alt+a
key s
scen_wait_end
until_sql "$nombre_of_first" "Raquel Cuatro" "Salir did not save the changed NOMBRE"

# A new contact without a key: Escape says the key is missing and the window stays.
scen_launch
scen_dialog
main="$(window "Quintara de Contactos")"
key ctrl+n
key Tab
type_text "Sin Clave Cinco"
key Escape
expect_box "$main" "Mensaje Informativo" closing_key_missing >/dev/null && key Return
only_windows "$main"
expect_running "Escape dropped a new contact without a key"
# The second Escape asks; No keeps the window and the edit.
key Escape
expect_box "$main" "Solicitud de Información" closing_discard_question >/dev/null && key alt+n
only_windows "$main"
expect_running "No to the discard question ended the program"
shot closing_edit_kept
# The cursor is in RAZON SOCIAL: the key typed now, Escape saves the contact and ends.
type_text "Nuevo Cinco SL"
scen_quit
until_sql "SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Nuevo Cinco SL'" "Sin Clave Cinco" \
    "the contact typed before the failed close was not saved"
until_sql "SELECT count(*) FROM contactos" "$((before + 1))" "the contact count"
scen_end
