#!/usr/bin/env bash
# Archivo -> Exportar as a new user answers it. First with Return at every question: the table, the
# limits left blank (everything), every field ticked, Yes to saving and a blank name (nothing saved),
# a file name typed without extension in the file dialog (".txt" is added), "Modo añadir" ticked.
# Every contact is written. Then again to the same file with Space on two fields of the field choice
# and on "Modo añadir": asked about the existing file, Return replaces it by every contact without those
# two fields. The count is
# shown each time and the dialog answers the keyboard afterwards. Every form and list is photographed.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x
scen_start_a11y || { fail "no accessibility bus"; exit 1; }
scen_make_db
scen_launch
scen_dialog
typed="$scen_tmp/home/Documents/contactos"
out="$typed.txt"
expected="$(sql "SELECT count(*) FROM contactos")"

export_walk --shots export --save --file "$typed"
w=$(expect_window "Mensaje Informativo") && { shot export_8_count; key Return; }
gone "Mensaje Informativo"

[[ -f "$out" ]] || fail "no file $out written"
[[ "$(wc -l <"$out")" == "$expected" ]] || fail "the file holds $(wc -l <"$out") lines for $expected contacts"
grep -q "Alfarer" "$out" || fail "a known contact is missing from the file"
[[ "$(head -n1 "$out" | grep -o '","' | wc -l)" == 9 ]] || fail "a line does not hold the ten fields"
[[ -z "$(find "$scen_tmp" -iname '*trans.ppn')" ]] || fail "a blank name saved a definition"

# Space on NOMBRE and DIRECCION (the second and third boxes) and on "Modo añadir".
export_walk --file "$typed" --at fields "Tab space Tab space" export_9_fields_cleared \
    --at file "Tab space" export_10_replace
# The file holds the first run's lines: asked, with Reemplazar the default now that the box is clear.
w=$(expect_window "Solicitud de Información") && key Return
w=$(expect_window "Mensaje Informativo") && key Return
gone "Mensaje Informativo"

[[ "$(wc -l <"$out")" == "$expected" ]] || fail "replacing left $(wc -l <"$out") lines for $expected contacts"
[[ "$(head -n1 "$out" | grep -o '","' | wc -l)" == 7 ]] || fail "a line does not hold the eight ticked fields"
grep -q "Alfarer" "$out" || fail "a known contact is missing from the replaced file"
! grep -q "Calle del Barro" "$out" || fail "DIRECCION was written although it was cleared"
expect_dialog_answers exportado
shot export_11_dialog_after
scen_quit
scen_end
