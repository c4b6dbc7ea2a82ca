#!/usr/bin/env bash
# Two windows on one table, under openbox: window 2 saves another NOMBRE and a new TELEFONO of the
# first contact while window 1 edits its NOMBRE. Window 1's Ctrl+S says "Datos Cambiados. Grabación
# canceleda"; after Aceptar the window of both versions proposes the typed NOMBRE and the stored
# TELEFONO, and Grabar saves both. A second round answered with Cancel keeps the typed NOMBRE on
# screen (the stored one does not come back), and the next Ctrl+S saves it without undoing window 2's
# OTROS.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x
scen_start_wm || { fail "openbox did not start"; exit 1; }
scen_make_db
end_two() {
    local status=$?
    kill -TERM -- "-$desk_a" "-$desk_b" 2>/dev/null || true
    (exit "$status")
    scen_cleanup
}
desk_a="" desk_b=""
trap end_two EXIT

first="$(sql "SELECT \"RAZON_SOCIAL\" FROM contactos ORDER BY \"RAZON_SOCIAL\" LIMIT 1")"
q_first="${first//\'/\'\'}"
row_of_first="SELECT \"NOMBRE\" || '/' || \"TELEFONO\" || '/' || coalesce(\"OTROS\", '') FROM contactos WHERE \"RAZON_SOCIAL\" = '$q_first'"
field_of_first() { sql "SELECT \"$1\" FROM contactos WHERE \"RAZON_SOCIAL\" = '$q_first'"; }

# Two windows, each with its own working folder, on the same database.
start_desk() {
    HOME="$scen_tmp/home" QUINTARA_HOME="$scen_tmp/$1" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
        setsid bash "$repo/scripts/launch.sh" "$QUINTARA_BINARY" --db-from "$scen_tmp/dbfrom" --lang es \
        >"$scen_tmp/$1.out" 2>"$scen_tmp/$1.err" &
    echo $!
}
desk_a="$(start_desk desk-a)"
app_pid="$desk_a"
window_a="$(expect_window "Quintara de Contactos")" || { cat "$scen_tmp/desk-a.err" >&2; exit 1; }
desk_b="$(start_desk desk-b)"
app_pid="$desk_b"
window_b="$(new_window "$window_a")" || { fail "no second window"; cat "$scen_tmp/desk-b.err" >&2; exit 1; }
await "the keys in the second window" focused "$window_b"
xdotool windowmove --sync "$window_a" 20 40
xdotool windowmove --sync "$window_b" 20 470
app_pid="$desk_a"
to_desk() {
    xdotool windowactivate --sync "$1"
    await "the keys in window $1" focused "$1"
}

# Window 1 shows the first contact and retypes its NOMBRE.
to_desk "$window_a"
key ctrl+Home
click_in "$window_a" 290 114  # NOMBRE
key ctrl+a
type_text "Nombre De Uno"
# Window 2 saves another NOMBRE and a new TELEFONO (four fields on) of the same contact meanwhile.
to_desk "$window_b"
key ctrl+Home
click_in "$window_b" 290 114
key ctrl+a
type_text "Nombre De B"
key Tab Tab Tab Tab
key ctrl+a
type_text "910 000 222"
key ctrl+s
until_sql "$row_of_first" "Nombre De B/910 000 222/Proveedor" "window 2 did not save NOMBRE and TELEFONO"

# Window 1 saves: refused, then both versions side by side; Grabar keeps both changes.
to_desk "$window_a"
key ctrl+s
expect_box "$window_a $window_b" "Mensaje Informativo" changed_1_refused >/dev/null && key Return
w=$(expect_window "Datos cambiados por otro usuario") && {
    shot changed_2_both_versions
    key Return
}
gone "Datos cambiados por otro usuario"
until_sql "$row_of_first" "Nombre De Uno/910 000 222/Proveedor" \
    "Grabar did not save the typed NOMBRE with the other user's TELEFONO"

# Second round: window 2 saves NOMBRE and OTROS (seven fields on), window 1 retypes NOMBRE again.
to_desk "$window_b"
key ctrl+Home
click_in "$window_b" 290 114
key ctrl+a
type_text "Nombre De B2"
key Tab Tab Tab Tab Tab Tab Tab
key ctrl+a
type_text "otro dato"
key ctrl+s
until_sql "$row_of_first" "Nombre De B2/910 000 222/otro dato" "window 2 did not save NOMBRE and OTROS"
to_desk "$window_a"
click_in "$window_a" 290 114
key ctrl+a
type_text "Nombre De Dos"
key ctrl+s
expect_box "$window_a $window_b" "Mensaje Informativo" changed_3_refused_again >/dev/null && key Return
w=$(expect_window "Datos cambiados por otro usuario") && key Escape
gone "Datos cambiados por otro usuario"
shot changed_4_typing_kept
[[ "$(field_of_first NOMBRE)" == "Nombre De B2" ]] || fail "Cancel saved something"
# What was typed is still on screen: the next Ctrl+S saves it over the version just read.
key ctrl+s
until_sql "$row_of_first" "Nombre De Dos/910 000 222/otro dato" \
    "the NOMBRE typed before Cancel was not saved, or window 2's OTROS was undone"
scen_end
