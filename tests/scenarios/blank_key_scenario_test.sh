#!/usr/bin/env bash
# A new contact without RAZON SOCIAL is never dropped silently: Grabar and Siguiente both say the key
# is missing, nothing is stored, the typed values stay, and the cursor waits in RAZON SOCIAL, where
# the key typed next lets Grabar store the contact as it was typed.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x
scen_make_db
before="$(sql "SELECT count(*) FROM contactos")"
scen_launch
scen_dialog
main="$(window "Quintara de Contactos")"

key ctrl+n
key Tab
type_text "Sin Clave Uno"
key ctrl+s
expect_box "$main" "Mensaje Informativo" blank_key_grabar >/dev/null && key Return
only_windows "$main"
key Next
expect_box "$main" "Mensaje Informativo" blank_key_siguiente >/dev/null && key Return
only_windows "$main"
until_sql "SELECT count(*) FROM contactos" "$before" "a contact without a key was stored"
shot blank_key_kept
type_text "Clave Dada SL"
key ctrl+s
until_sql "SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Clave Dada SL'" "Sin Clave Uno" \
    "the typed contact was not kept for its key"
scen_quit
scen_end
