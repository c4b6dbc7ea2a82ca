#!/usr/bin/env bash
# A new contact with a RAZON SOCIAL that exists: "Clave Repetida", the stored contact unchanged, and
# the typed contact still on screen, unsaved, with the cursor in RAZON SOCIAL: another key typed
# there saves it as typed.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x
scen_make_db
before="$(sql "SELECT count(*) FROM contactos")"
stored="$(sql "SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Seguros Pirineo'")"
[[ -n "$stored" ]] || fail "the sample has no 'Seguros Pirineo'"
scen_launch
scen_dialog
main="$(window "Quintara de Contactos")"

key ctrl+n
type_text "Seguros Pirineo"
key Tab
type_text "Otra Persona"
key ctrl+s
expect_box "$main" "Mensaje Informativo" repeated_key_box >/dev/null && key Return
only_windows "$main"
shot repeated_key_kept
until_sql "SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Seguros Pirineo'" "$stored" \
    "the stored contact changed"
until_sql "SELECT count(*) FROM contactos" "$before" "the contact count"
type_text "Seguros Pirineo Norte"
key ctrl+s
until_sql "SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Seguros Pirineo Norte'" "Otra Persona" \
    "the typed contact was not kept for another key"
scen_quit
scen_end
