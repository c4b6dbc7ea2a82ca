#!/usr/bin/env bash
# Buscar (Ctrl+F) "munoz" shows "Alfarería Hermanos Muñoz"; Buscar siguiente (F3) goes through every
# contact holding "madrid" and wraps to the first, saving a changed contact before it moves; the list
# (Ctrl+L) filtered by typing "talavera" makes its first contact current with Enter and closes with
# Escape. What the dialog shows is checked by retyping its NOMBRE and saving: the change lands in the
# contact that was shown.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x
scen_make_db
scen_launch
scen_dialog
main="$(window "Quintara de Contactos")"

# NOMBRE of a contact, by its RAZON SOCIAL.
nombre() { sql "SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = '${1//\'/\'\'}'"; }
# Waits until the contact's NOMBRE is the one typed.
until_nombre() { until_sql "SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = '${1//\'/\'\'}'" "$2" "$3"; }
# Retypes NOMBRE in the dialog (its edit's middle in window coordinates) and ends with a key.
retype_nombre() {
    click_in "$(window "Quintara de Contactos")" 290 114
    key ctrl+a
    type_text "$1"
    key "$2"
}
# Ctrl+F, the text typed over the one offered, Return.
find_text() {
    key ctrl+f
    expect_window "Buscar" >/dev/null || return 1
    key ctrl+a
    type_text "$1"
    [[ -n "${2:-}" ]] && shot "$2"
    key Return
    gone "Buscar"
}

find_text munoz find_question
shot find_munoz
retype_nombre "Marca Uno" ctrl+s
until_nombre "Alfarería Hermanos Muñoz" "Marca Uno" "Ctrl+F munoz did not show Alfarería Hermanos Muñoz"

# The contacts holding "madrid" in any field, in key order.
mapfile -t madrid < <(sql "SELECT \"RAZON_SOCIAL\" FROM contactos WHERE concat_ws(' ', \"RAZON_SOCIAL\", \"NOMBRE\",
    \"DIRECCION\", \"CP\", \"POBLACION\", \"TELEFONO\", \"MOVIL\", \"EMAIL\", \"OTROS\", \"OBSERVACIONES\") ILIKE '%madrid%'
    ORDER BY \"RAZON_SOCIAL\"")
(( ${#madrid[@]} >= 2 )) || fail "the sample holds fewer than two contacts of Madrid"
ctrl_home_key="$(sql "SELECT \"RAZON_SOCIAL\" FROM contactos ORDER BY \"RAZON_SOCIAL\" LIMIT 1")"
key ctrl+Home
find_text madrid
for ((i = 1; i < ${#madrid[@]}; i++)); do key F3; done
shot find_next_last
# One more F3 wraps to the first; the change typed there is saved by the next F3, which moves on.
key F3
retype_nombre "Marca Dos" F3
until_nombre "${madrid[0]}" "Marca Dos" "F3 did not wrap to ${madrid[0]} or did not save it before moving"
retype_nombre "Marca Tres" ctrl+s
until_nombre "${madrid[1]}" "Marca Tres" "F3 after the wrap did not go to ${madrid[1]}"

# The list: beside the dialog, filtered as the user types, Enter chooses, Escape closes.
key ctrl+Home
key ctrl+l
list="$(expect_window "Lista de contactos")" || exit 1
shot list_all
type_text "talavera"
shot list_talavera
key Return
key ctrl+a
type_text "ma"
shot list_ma
key Escape
gone "Lista de contactos"
retype_nombre "Marca Cuatro" ctrl+s
until_nombre "Alfarería Hermanos Muñoz" "Marca Cuatro" \
    "Enter in the list filtered by talavera did not make Alfarería Hermanos Muñoz current"
[[ "$(nombre "$ctrl_home_key")" != "Marca Cuatro" ]] || fail "the first contact was changed instead"
expect_dialog_answers buscado
scen_quit
scen_end
