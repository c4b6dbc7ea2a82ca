#!/usr/bin/env bash
# Archivo -> Imprimir with the keyboard: Ctrl+P opens the print preview of the phone list, Alt+F and
# Down change the printout to labels of 3 x 8, Alt+G saves it as a PDF under the name typed in the
# file dialog. The PDF holds every contact's label on its two sheets, and the dialog answers the
# keyboard after the preview is closed with Escape.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x
scen_make_db
scen_launch
scen_dialog
dialog="$(window "Quintara de Contactos")"
out="$scen_tmp/home/Documents/etiquetas.pdf"

key ctrl+p
preview="$(new_window "$dialog")" || fail "Ctrl+P opened no preview (showing: $(showing))"
settle
shot print_1_list_preview
key alt+f
key Down
sleep 1
shot print_2_labels_preview
key alt+g
if saving="$(new_window "$dialog" "$preview")"; then
    settle
    shot print_3_file_dialog
    type_text "$out"
    key Return
fi
for ((i = 0; i < 100; i++)); do
    [[ -s "$out" ]] && break
    sleep 0.1
done
[[ -s "$out" ]] || fail "no PDF written (showing: $(showing))"
text="$(pdftotext -layout "$out" - 2>&1)"
pages="$(printf '%s' "$text" | tr -cd '\f' | wc -c)"
[[ "$pages" == 2 ]] || fail "the labels' PDF has $pages pages for 38 contacts on sheets of 24"
for label in "Rocío Martín Peña" "41007 Sevilla" "Íñigo Peñalba Ruiz" "Calle Ñandú, 8, 3º A"; do
    grep -qF "$label" <<<"$text" || fail "the labels lack '$label'"
done
shot print_4_saved
key Escape
for ((i = 0; i < 50; i++)); do
    xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$preview" || break
    sleep 0.1
done
xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$preview" && fail "Escape left the preview open"
expect_dialog_answers impreso
scen_quit
scen_end
