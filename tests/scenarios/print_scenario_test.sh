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
preview="$(new_window "$dialog")" || { fail "Ctrl+P opened no preview (showing: $(showing))"; exit 1; }
await "the keyboard focus in the preview" focused "$preview"
shot print_1_list_preview
# The printout chosen shows only in the preview's picture: it must change from the list's once Down
# has chosen the labels (the picture is taken after Alt+F has moved the focus to the choice).
key alt+f
steady "the preview with the printout's choice in focus" "$preview"
list_look="$(looks "$preview")"
key Down
changes_from "the preview to show the labels" "$list_look" "$preview"
shot print_2_labels_preview
key alt+g
if saving="$(new_window "$dialog" "$preview")"; then
    await "the keyboard focus in the file dialog" focused "$saving"
    shot print_3_file_dialog
    type_text "$out"
    key Return
else
    fail "Alt+G opened no file dialog (showing: $(showing))"
fi
# A PDF is whole once its end-of-file mark is written.
await "the PDF $out, whole" eval 'tail -c 64 "$out" 2>/dev/null | grep -q "%%EOF"'
await "the file dialog to go" not_shown "$saving"
await "the keyboard focus back in the preview" focused "$preview"
text="$(pdftotext -layout "$out" - 2>&1)"
pages="$(printf '%s' "$text" | tr -cd '\f' | wc -c)"
[[ "$pages" == 2 ]] || fail "the labels' PDF has $pages pages for 38 contacts on sheets of 24"
for label in "Rocío Martín Peña" "41007 Sevilla" "Íñigo Peñalba Ruiz" "Calle Ñandú, 8, 3º A"; do
    grep -qF "$label" <<<"$text" || fail "the labels lack '$label'"
done
shot print_4_saved
key Escape
await "Escape to close the preview" not_shown "$preview"
await "the keyboard focus back in the contact dialog" focused "$dialog"
expect_dialog_answers impreso
scen_quit
scen_end
