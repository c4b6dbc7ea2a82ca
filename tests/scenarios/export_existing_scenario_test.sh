#!/usr/bin/env bash
# An export onto a file that holds something asks first: "El fichero … ya existe" with Añadir al final,
# Reemplazar and Cancelar. Exportar answered with Return everywhere ("Modo añadir" ticked) adds to the
# file; answered with Reemplazar it replaces it. The spreadsheet export onto an existing file asks too
# (Reemplazar or Cancelar: a spreadsheet file has one header): Cancelar leaves the file as it was,
# Reemplazar writes it anew.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x
scen_start_a11y || { fail "no accessibility bus"; exit 1; }
scen_make_db
scen_launch
scen_dialog
main="$(window "Quintara de Contactos")"
typed="$scen_tmp/home/Documents/contactos"
out="$typed.txt"
expected="$(sql "SELECT count(*) FROM contactos")"
printf 'linea vieja 1\r\nlinea vieja 2\r\n' >"$out"

# Return at the question: "Modo añadir" is ticked, so Añadir al final is the default.
export_walk --file "$typed"
expect_box "$main" "Solicitud de Información" existing_1_question >/dev/null && key Return
w=$(expect_window "Mensaje Informativo") && key Return
gone "Mensaje Informativo"
[[ "$(wc -l <"$out")" == "$((expected + 2))" ]] || fail "Añadir al final left $(wc -l <"$out") lines, not $((expected + 2))"
[[ "$(head -n1 "$out")" == $'linea vieja 1\r' ]] || fail "Añadir al final did not keep the old lines first"

# Reemplazar.
export_walk --file "$typed"
expect_box "$main" "Solicitud de Información" existing_2_replace >/dev/null && key alt+r
w=$(expect_window "Mensaje Informativo") && key Return
gone "Mensaje Informativo"
[[ "$(wc -l <"$out")" == "$expected" ]] || fail "Reemplazar left $(wc -l <"$out") lines, not $expected"
! grep -q "linea vieja" "$out" || fail "Reemplazar kept the old lines"

# The spreadsheet export onto an existing contactos.csv: Cancelar leaves it, Reemplazar writes it.
sheet="$scen_tmp/home/Documents/contactos.csv"
printf 'hoja vieja\r\n' >"$sheet"
key alt+a h
w=$(expect_window "Guardar como") && key Return
expect_box "$main" "Solicitud de Información" existing_3_sheet >/dev/null && key Escape
only_windows "$main"
[[ "$(cat "$sheet")" == $'hoja vieja\r' ]] || fail "Cancelar changed the spreadsheet file"
key alt+a h
w=$(expect_window "Guardar como") && key Return
expect_box "$main" "Solicitud de Información" existing_4_sheet_replace >/dev/null && key alt+r
w=$(expect_window "Mensaje Informativo") && key Return
gone "Mensaje Informativo"
[[ "$(wc -l <"$sheet")" == "$((expected + 1))" ]] || fail "the replaced spreadsheet holds $(wc -l <"$sheet") lines"
! grep -q "hoja vieja" "$sheet" || fail "Reemplazar kept the old spreadsheet"
scen_quit
scen_end
