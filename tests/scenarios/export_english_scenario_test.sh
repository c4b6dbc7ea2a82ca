#!/usr/bin/env bash
# The export's questions, the external import's column lists and the spreadsheet export in English
# (--lang en), under a window manager, photographed with their title bars: File -> Export answered with Return at every question writes every
# contact; File -> Import -> External shows "Source" and, beside it on the right, "Target", both whole
# on the screen; File -> Export for spreadsheet writes contactos.csv in UTF-8 with its mark and header.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x
scen_start_a11y || { fail "no accessibility bus"; exit 1; }
scen_start_wm  # the captions are photographed in their title bars
scen_make_db
SCEN_LANG=en scen_launch
expect_window "Quintara Contacts" >/dev/null || { cat "$scen_tmp/app.err" >&2; exit 1; }
typed="$scen_tmp/home/Documents/contacts"
expected="$(sql "SELECT count(*) FROM contactos")"

export_walk --lang en --shots en_export --save --file "$typed"
w=$(expect_window "Notice") && { shot en_export_8_count; key Return; }
gone "Notice"
[[ "$(wc -l <"$typed.txt" 2>/dev/null)" == "$expected" ]] || fail "the English export did not write every contact"

# The column lists of the external import: the fields' list right of the columns' list, both whole.
csv="$scen_tmp/home/Documents/others.csv"
printf 'COMPANY,PHONE\r\nNew Company Ltd,911 11 11 11\r\n' >"$csv"
key alt+f i e
w=$(expect_window "Open") && { type_text "$csv"; key Return; }
source_list=$(expect_window "Source") && { shot en_import_1_source; key Return; }
target_list=$(expect_window "Target") && {
    shot en_import_2_source_and_target
    eval "$(xdotool getwindowgeometry --shell "$source_list" | sed 's/^/S_/')"
    eval "$(xdotool getwindowgeometry --shell "$target_list" | sed 's/^/T_/')"
    xdotool search --onlyvisible --name '^Source$' >/dev/null || fail "Source is not in view beside Target"
    ((T_X >= S_X + S_WIDTH)) || fail "Target (x $T_X) opens over Source (x $S_X, width $S_WIDTH)"
    ((T_X + T_WIDTH <= 1280 && S_X >= 0)) || fail "a list is cut by the screen's edge"
    key Escape
}
w=$(expect_window "Source") && key Escape
gone "Source"

# The spreadsheet export: the dialog starts with contactos.csv in the documents folder.
key alt+f s
w=$(expect_window "Save As") && { shot en_sheet_1_file_dialog; key Return; }
w=$(expect_window "Notice") && { shot en_sheet_2_count; key Return; }
gone "Notice"
sheet="$scen_tmp/home/Documents/contactos.csv"
[[ "$(head -c 15 "$sheet" 2>/dev/null | od -An -c | tr -s ' ')" == " 357 273 277 R A Z O N _ S O C I A L" ]] ||
    fail "the spreadsheet file does not begin with the UTF-8 mark and the header"
[[ "$(wc -l <"$sheet" 2>/dev/null)" == "$((expected + 1))" ]] || fail "the spreadsheet file lacks contacts"
grep -q "Alfarería Hermanos Muñoz" "$sheet" || fail "an accented contact is not in UTF-8"
scen_quit
scen_end
