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
main="$(window "Quintara de Contactos")"

count_of() { echo "SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" = '$1'"; }

key alt+c
key d
list="$(expect_window "Posibles duplicados")" || exit 1
shot duplicates_list
key Return
expect_window "Fusionar contactos" >/dev/null || exit 1
shot duplicates_merge
key Return
until_sql "$(count_of 'Bodegas Peñalba, S.L.')" 0 "the merge did not remove the second entry"
until_sql "SELECT count(*) FROM papelera WHERE \"FILA\"->>'RAZON_SOCIAL' = 'Bodegas Peñalba, S.L.'" 1 \
    "the second entry is not in the trash"
until_sql "SELECT \"OBSERVACIONES\" LIKE '%Pedidos por correo.%' FROM contactos WHERE \"RAZON_SOCIAL\" = 'Bodegas Peñalba'" t \
    "the merge dropped the second entry's OBSERVACIONES"
# The box that tells of the merge.
expect_box "$main $list" "Posibles duplicados" duplicates_merged >/dev/null && key Return
only_windows "$main" "$list"
# Deshacer clicked (the window's layout is fixed: the button's middle in window coordinates).
click_in "$(window "Posibles duplicados")" 580 355
until_sql "$(count_of 'Bodegas Peñalba, S.L.')" 1 "Deshacer did not put the second entry back"
until_sql "SELECT count(*) FROM papelera" 0 "Deshacer left the entry in the trash"
until_sql "SELECT coalesce(\"OBSERVACIONES\", '') FROM contactos WHERE \"RAZON_SOCIAL\" = 'Bodegas Peñalba'" \
    "Crianza y reserva. Visitas a la bodega los sábados." "Deshacer did not give the kept contact back as it was"
# The box that tells of the undo.
expect_box "$main $list" "Posibles duplicados" duplicates_undo_box >/dev/null && key Return
only_windows "$main" "$list"
shot duplicates_undone
key Escape
gone "Posibles duplicados"
scen_quit
scen_end
