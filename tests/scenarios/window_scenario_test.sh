#!/usr/bin/env bash
# The window on a desktop with a window manager (openbox): made larger, its fields grow (a click where
# only the grown NOMBRE reaches, then typing and Ctrl+S, changes that contact); F1 shows the user guide
# in a window of the program at the window's section, whose "Abrir en el navegador" hands the page to
# the desktop (a stand-in xdg-open records the URL); Ctrl+L opens the list at the contact shown (Down
# and Enter then show the next one), and F1 there shows the list's section;
# a second window of the same working folder opens beside the first, not over it; the size is kept for
# the next start.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x

scen_start_wm || { fail "openbox did not start"; exit 1; }

# The desktop's opener, replaced by one that only writes down what it was given.
mkdir -p "$scen_tmp/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/opened"\n' "$scen_tmp" >"$scen_tmp/bin/xdg-open"
chmod +x "$scen_tmp/bin/xdg-open"
export PATH="$scen_tmp/bin:$PATH"
# More than count URLs have been opened.
opened_more() { (($(wc -l <"$scen_tmp/opened" 2>/dev/null || echo 0) > $1)); }
# The last URL opened, waiting for one more than count.
opened_after() {
    await "URL number $(($1 + 1)) handed to the desktop" opened_more "$1" || true
    tail -n1 "$scen_tmp/opened" 2>/dev/null || true
}
nombre() { sql "SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = '${1//\'/\'\'}'"; }
# Waits until the contact's NOMBRE is the one typed.
until_nombre() { until_sql "SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = '${1//\'/\'\'}'" "$2" "$3"; }
# A picture of one window, as the user guide shows it.
window_shot() {
    steady "the window before screenshot $1" "$2" || true
    import -window "$2" "$SCENARIO_SHOTS/guide_$1.png" 2>/dev/null || fail "window screenshot $1"
}
# F1 shows the guide's window; Alt+N (its browser button) hands the page, at the section shown, to
# the desktop; Escape closes the window. The URL handed over.
guide_section() {
    local guide url
    key F1
    guide="$(expect_window "Manual de Quintara")" || return 1
    [[ -n "${1:-}" ]] && window_shot "$1" "$guide"
    key alt+n
    url="$(opened_after "$2")"
    key Escape
    gone "Manual de Quintara"
    echo "$url"
}
size_of() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }
size_is_not() { [[ "$(size_of "$1")" != "$2" ]]; }
place_of() { xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p'; }

scen_make_db
scen_launch
scen_dialog
main="$(window "Quintara de Contactos")"
key ctrl+Home
window_shot ventana "$main"
shot window_start
rest="$(size_of "$main")"

# Larger: NOMBRE reaches where the smallest window had no field (x 560 of 513 + room).
xdotool windowsize "$main" 900 640
await "the window to leave its size $rest" size_is_not "$main" "$rest"
shot window_resized
key ctrl+Home
first="$(sql "SELECT \"RAZON_SOCIAL\" FROM contactos ORDER BY \"RAZON_SOCIAL\" LIMIT 1")"
click_in "$main" 560 114
key ctrl+a
type_text "Campo Ancho"
key ctrl+s
until_nombre "$first" "Campo Ancho" "a click in the grown NOMBRE did not reach it"

# F1 in the window: the Spanish guide at the window's section, in a window of the program.
url="$(guide_section manual 0)"
[[ "$url" == file://*/doc/manual/quintara-es.html#ventana ]] || fail "F1 opened '$url'"
[[ -f "$(echo "${url#file://}" | sed 's/#.*//')" ]] || fail "the guide $url is not there"

# Buscar's question, for the guide.
key ctrl+f
question="$(expect_window "Buscar")" && window_shot buscar "$question"
key Escape
gone "Buscar"

# The list opens at the contact shown: M shows Mariscos Rías Baixas; Down and Enter in the list the next.
click_in "$main" 255 70   # the letter M
mariscos="$(sql "SELECT \"RAZON_SOCIAL\" FROM contactos WHERE \"RAZON_SOCIAL\" >= 'M' ORDER BY \"RAZON_SOCIAL\" LIMIT 2")"
next="$(echo "$mariscos" | sed -n 2p)"
key ctrl+l
list="$(expect_window "Lista de contactos")" || exit 1
shot window_list
window_shot lista "$list"
url="$(guide_section "" 1)"
[[ "$url" == *quintara-es.html#lista ]] || fail "F1 in the list opened '$url'"
key Down
key Return
key Escape
gone "Lista de contactos"
click_in "$main" 290 114
key ctrl+a
type_text "Siguiente de la Lista"
key ctrl+s
until_nombre "$next" "Siguiente de la Lista" "the list did not open at $(echo "$mariscos" | sed -n 1p)"

# F1 in a question of the export opens the export's section; Escape ends the export.
key alt+a e
if w=$(expect_window "Selección de Tabla"); then
    key Return
    if w=$(expect_window "Selección de Campos de Limites"); then
        window_shot exportar "$w"
        url="$(guide_section "" 2)"
        [[ "$url" == *quintara-es.html#exportar ]] || fail "F1 in the export's question opened '$url'"
    fi
    # Escape in the export's question ends the export.
    key Escape
    await "the export's questions to go after Escape" no_other_window "$main" &&
        await "the keys back in the contact window" focused "$main"
fi

# A second window of the same working folder: beside the first, never over it.
HOME="$scen_tmp/home" QUINTARA_HOME="$scen_tmp/work" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    setsid bash "$repo/scripts/launch.sh" "$QUINTARA_BINARY" --lang es >"$scen_tmp/app2.out" 2>"$scen_tmp/app2.err" &
second_pid=$!
second_ended() { ! kill -0 "$second_pid" 2>/dev/null; }
if ! second="$(new_window "$main")"; then
    fail "no second window"
elif [[ "$(xdotool getwindowname "$second")" != "Quintara de Contactos" ]]; then
    fail "the second start showed '$(xdotool getwindowname "$second")'"
else
    shot window_second
    [[ "$(place_of "$second")" != "$(place_of "$main")" ]] || fail "the second window opened over the first at $(place_of "$main")"
    xdotool windowactivate --sync "$second" 2>/dev/null || true
    key Escape
    await "the second window to end with Escape" second_ended
fi
xdotool windowactivate --sync "$main" 2>/dev/null || true
was="$(place_of "$main")"
scen_quit

# The next start opens at the size the window had.
grep -q '^geometry=' "$scen_tmp/work/window.ini" 2>/dev/null || fail "no size and place kept in the working folder"
scen_launch
scen_dialog
again="$(window "Quintara de Contactos")"
[[ "$(size_of "$again")" == "900x640" ]] || fail "the next start opened at $(size_of "$again"), not 900x640"
[[ "$(place_of "$again")" == "$was" ]] || fail "the next start opened at $(place_of "$again"), not at $was"
shot window_again
scen_quit
scen_end
