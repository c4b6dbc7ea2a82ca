#!/usr/bin/env bash
# Buscar duplicados on a company entered twice: Commandos -> Buscar duplicados (Alt+C, D) lists the pair;
# Return opens its merge, side by side; Return merges (the other entry goes to the trash, every value that
# differed kept); a click on Deshacer puts both back. Each step is checked in the table.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x
scen_make_db
sql "INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\", \"POBLACION\", \"TELEFONO\", \"EMAIL\", \"OBSERVACIONES\")
     VALUES ('Bodegas Peñalba, S.L.', 'Íñigo Peñalba', 'Haro', '+34 941 31 07 55', 'INFO@bodegaspenalba.es',
     'Pedidos por correo.')"
scen_launch
scen_dialog

# Waits up to five seconds for a query to give the value; fails naming what it waited for.
until_value() {
    local query="$1" want="$2" what="$3" i
    for ((i = 0; i < 50; i++)); do
        [[ "$(sql "$query")" == "$want" ]] && return 0
        sleep 0.1
    done
    fail "$what (the table says '$(sql "$query")')"
    return 1
}
count_of() { echo "SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" = '$1'"; }

key alt+c
key d
expect_window "Posibles duplicados" >/dev/null || exit 1
shot duplicates_list
key Return
expect_window "Fusionar contactos" >/dev/null || exit 1
shot duplicates_merge
key Return
until_value "$(count_of 'Bodegas Peñalba, S.L.')" 0 "the merge did not remove the second entry"
until_value "SELECT count(*) FROM papelera WHERE \"FILA\"->>'RAZON_SOCIAL' = 'Bodegas Peñalba, S.L.'" 1 \
    "the second entry is not in the trash"
[[ "$(sql "SELECT \"OBSERVACIONES\" LIKE '%Pedidos por correo.%' FROM contactos WHERE \"RAZON_SOCIAL\" = 'Bodegas Peñalba'")" == t ]] \
    || fail "the merge dropped the second entry's OBSERVACIONES"
shot duplicates_merged
key Return  # the box that tells of the merge
# Deshacer clicked (the window's layout is fixed: the button's middle in window coordinates).
click_in "$(window "Posibles duplicados")" 580 355
until_value "$(count_of 'Bodegas Peñalba, S.L.')" 1 "Deshacer did not put the second entry back"
until_value "SELECT count(*) FROM papelera" 0 "Deshacer left the entry in the trash"
[[ "$(sql "SELECT coalesce(\"OBSERVACIONES\", '') FROM contactos WHERE \"RAZON_SOCIAL\" = 'Bodegas Peñalba'")" == \
   "Crianza y reserva. Visitas a la bodega los sábados." ]] || fail "Deshacer did not give the kept contact back as it was"
key Return  # the box that tells of the undo
shot duplicates_undone
key Escape
gone "Posibles duplicados"
scen_quit
scen_end
