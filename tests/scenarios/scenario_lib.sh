# The contact directory on a real X server, driven from outside the process as a user drives it.
# Each scenario sources this file: it starts its own Xvfb on a free display, makes a database of its
# own on the test run's server (the PG* variables) with the sample contacts, starts the application
# through scripts/launch.sh as the run command does, and sends keys and clicks with xdotool.
# Outcomes are checked in the database and in files; screenshots go to $SCENARIO_SHOTS.
#
# Keys, typing and clicks reach the program in the order they are sent, so a step waits only where the
# next one needs something it can see: a window by its title that the keys go to (keys sent before
# would be lost), a window gone, a row in the table, a file, the program's end, or the screen holding
# still before a screenshot. Every wait is bounded by SCENARIO_WAIT seconds and, when that runs out,
# fails the scenario saying what it awaited. No step waits a fixed time.
#
# Needs: QUINTARA_BINARY (the program), SCENARIO_SHOTS (a folder), the PG* variables of a server.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
: "${QUINTARA_BINARY:?the program to run}"
: "${SCENARIO_SHOTS:=$PWD/screenshots}"
mkdir -p "$SCENARIO_SHOTS"

scen_tmp="$(mktemp -d /tmp/quintara-scenario.XXXXXX)"
scen_db="scen_$(basename "$scen_tmp" | tr -c 'a-zA-Z0-9\n' '_' | tr 'A-Z' 'a-z')"
xvfb_pid=""
app_pid=""

scen_log() { echo "scenario: $*" >&2; }
# Failures are kept in a file: checks also fail inside command substitutions (subshells).
fail() {
    scen_log "FAIL: $*"
    echo "$*" >>"$scen_tmp/failures"
}

# Long enough for the sanitized build to start on a busy machine; a missing window still ends the
# run within a minute or so.
: "${SCENARIO_WAIT:=20}"

# Microseconds on the wall clock, for the deadlines of the polls.
now_us() { local t="${EPOCHREALTIME//[.,]/}"; echo "$((10#$t))"; }

# Runs a command until it succeeds, for at most the milliseconds given; its status. Quiet: the
# callers that must fail say what they awaited.
poll_ms() {
    local end=$(($(now_us) + $1 * 1000))
    shift
    until "$@"; do
        (($(now_us) < end)) || return 1
        sleep 0.05
    done
}

# Polls a command until it succeeds, up to SCENARIO_WAIT seconds; when time runs out the scenario
# fails naming what it awaited.
await() {
    local what="$1"
    shift
    poll_ms $((SCENARIO_WAIT * 1000)) "$@" && return 0
    fail "waited ${SCENARIO_WAIT} s for $what (showing: $(showing))"
    return 1
}

scen_cleanup() {
    local status=$?
    # A wait that ran out ends the scenario where it stood (set -e): say so, with the program's errors.
    if ((status != 0)) && [[ -s "$scen_tmp/failures" && ! -e "$scen_tmp/reported" ]]; then
        scen_log "stopped after $(wc -l <"$scen_tmp/failures") failed check(s); app stderr:"
        tail -n 30 "$scen_tmp/app.err" >&2 2>/dev/null || true
    fi
    # The launch runs in a process group of its own: the program goes with its launcher.
    if [[ -n "$app_pid" ]]; then
        kill -TERM -- "-$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    local bus_pid
    for bus_pid in "${a11y_pids[@]}"; do kill "$bus_pid" 2>/dev/null || true; done
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    dropdb --if-exists "$scen_db" >/dev/null 2>&1 || true
    psql -X -q -d postgres -c "DROP ROLE IF EXISTS $scen_db" >/dev/null 2>&1 || true
    [[ -n "${SCENARIO_KEEP:-}" ]] || rm -rf "$scen_tmp"
    exit "$status"
}
trap scen_cleanup EXIT

# Xvfb picks a free display itself and writes its number to the descriptor it is given.
scen_start_x() {
    local fifo="$scen_tmp/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>"$scen_tmp/xvfb.log" &
    xvfb_pid=$!
    poll_ms 10000 test -s "$fifo" || { scen_log "Xvfb did not start"; cat "$scen_tmp/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$fifo")"
    poll_ms 10000 xdotool getdisplaygeometry >/dev/null 2>&1 ||
        { scen_log "the X server on $DISPLAY does not answer"; cat "$scen_tmp/xvfb.log" >&2; exit 1; }
    scen_root="$(($(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-fA-F]*\).*/\1/p')))"
    unset QT_QPA_PLATFORM
    export QT_QPA_PLATFORM=xcb
}

# A window manager (openbox) on the display, for scenarios that look at title bars: waits, up to
# SCENARIO_WAIT seconds as every other step (a loaded machine starts it slowly), until it has taken the
# screen. It ends with the X server.
# An openbox that ended before taking the screen (seen once in a full run, on an idle machine) is
# started once more, its output shown; one that is still running is waited for, never started twice.
scen_start_wm() {
    local try
    for try in 1 2; do
        openbox --sm-disable >"$scen_tmp/openbox.log" 2>&1 &
        scen_wm_pid=$!
        poll_ms $((SCENARIO_WAIT * 1000)) wm_ready_or_gone && wm_ready && return 0
        if kill -0 "$scen_wm_pid" 2>/dev/null; then break; fi
        scen_log "openbox ended before it took the screen:"
        cat "$scen_tmp/openbox.log" >&2
    done
    scen_log "openbox did not start"
    cat "$scen_tmp/openbox.log" >&2
    return 1
}
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wm_ready_or_gone() { wm_ready || ! kill -0 "$scen_wm_pid" 2>/dev/null; }

# A session bus with the accessibility bus on it (AT-SPI, what screen readers listen to), for
# scenarios that read what the program shows as text: programs started afterwards publish their
# widgets there, and accessible_table reads a table's cells back. Both buses end with the scenario.
scen_start_a11y() {
    local bus
    bus="$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --nosyslog)" ||
        { scen_log "no session bus"; return 1; }
    export DBUS_SESSION_BUS_ADDRESS="$(head -n1 <<<"$bus")"
    a11y_pids+=("$(sed -n 2p <<<"$bus")")
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$scen_tmp/a11y.log" 2>&1 &
    a11y_pids+=("$!")
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    await "the accessibility bus" accessible_table "" || return 1
}
a11y_pids=()
# The accessible names of the cells of the shown tables named $1 (one a line).
accessible_table() { /usr/bin/python3 "$here/accessible_table.py" "$1"; }

sql() { psql -X -q -A -t -v ON_ERROR_STOP=1 -d "$scen_db" -c "$1"; }

# A database of the scenario's own holding the sample contacts, and the folder whose sqlparams.dat
# points at it (launch.sh --db-from).
scen_make_db() {
    createdb -E UTF8 -T template0 "$scen_db"
    psql -X -q -v ON_ERROR_STOP=1 -d "$scen_db" -f "$repo/app/data/contactos.sql" >/dev/null
    mkdir -p "$scen_tmp/dbfrom" "$scen_tmp/home/Documents"
    printf "sqlhost='%s' database='%s' user='%s' passw='%s'\n" "${PGHOST:-localhost}" "$scen_db" "${PGUSER:-$USER}" \
        "${PGPASSWORD:-}" >"$scen_tmp/dbfrom/sqlparams.dat"
}

# Starts the application as the run command does, in a working folder of the scenario's own, in
# Spanish whatever the machine's locale (the scenarios answer Spanish questions), or in the language
# SCEN_LANG names.
scen_launch() {
    HOME="$scen_tmp/home" QUINTARA_HOME="$scen_tmp/work" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
        setsid bash "$repo/scripts/launch.sh" "$QUINTARA_BINARY" --db-from "$scen_tmp/${1:-dbfrom}" --lang "${SCEN_LANG:-es}" \
        >"$scen_tmp/app.out" 2>"$scen_tmp/app.err" &
    app_pid=$!
}

# The id of the visible window with exactly that title, waiting for it (bounded, and not past the
# program's end).
window() {
    local name="$1" id="" end=$(($(now_us) + SCENARIO_WAIT * 1000000))
    while (($(now_us) < end)); do
        id="$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | tail -n1 || true)"
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        if [[ -n "$app_pid" ]] && ! kill -0 "$app_pid" 2>/dev/null; then break; fi
        sleep 0.05
    done
    return 1
}

# The window the keys go to: the one with the keyboard focus or, when the focus has fallen back to
# the root window (a window that had it went, and no window manager gave it on), the window under the
# pointer, as the X server does.
keys_go_to() {
    local id
    id="$(xdotool getwindowfocus -f 2>/dev/null)" || return 1
    if [[ "$id" == "$scen_root" || "$id" == 1 ]]; then
        id="$(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p')"
    fi
    echo "$id"
}
# The keys go to the window given.
focused() { [[ "$(keys_go_to)" == "$1" ]]; }
# The keys go to one of the windows given.
focus_in() { [[ " $* " == *" $(keys_go_to) "* ]]; }
# The keys go to a visible window (not lost with one that went).
focus_on_visible() {
    local id
    id="$(keys_go_to)" && [[ -n "$id" ]] || return 1
    xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$id"
}
# The window given is no longer shown.
not_shown() { ! xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1"; }
# No visible window has exactly that title.
none_named() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# Waits for the window and for the keys to go to it, as a user expects of a new question; a key sent
# sooner would be lost. Its id.
expect_window() {
    local name="$1" id
    if ! id="$(window "$name")"; then
        fail "no window '$name' (showing: $(showing))"
        shot "missing-$(echo "$name" | tr -c 'a-zA-Z0-9' '_')"
        return 1
    fi
    await "the keyboard focus in '$name'" focused "$id" || return 1
    echo "$id"
}

# The titles of the visible windows, for messages.
showing() {
    local id names=""
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        names+="'$(xdotool getwindowname "$id" 2>/dev/null)' "
    done
    echo "${names:-nothing}"
}

# Waits until no window of that title shows and the keyboard focus is back in a window that does.
gone() {
    local name="$1"
    await "window '$name' to go" none_named "$name" || return 1
    await "the keyboard focus back in a window after '$name'" focus_on_visible
}

key() { xdotool key --delay 60 "$@"; }
type_text() { xdotool type --delay 40 "$1"; }
# A click at a point of a window (window coordinates).
click_in() { xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"; }
double_click_in() { xdotool mousemove --window "$1" "$2" "$3" click --repeat 2 --delay 80 1; }

# A hash of what a window (the whole screen by default) shows.
looks() { import -silent -window "${1:-root}" rgb:- 2>/dev/null | md5sum; }
# Waits until a window (the screen by default) shows the same in two pictures taken one after the
# other: the program has painted what the last step changed.
steady() {
    local what="$1" target="${2:-root}" last="" now end=$(($(now_us) + SCENARIO_WAIT * 1000000))
    while :; do
        now="$(looks "$target")"
        [[ "$now" == "$last" ]] && return 0
        (($(now_us) < end)) || { fail "waited ${SCENARIO_WAIT} s for $what to hold still"; return 1; }
        last="$now"
        sleep 0.1
    done
}
# The window given (or the screen) shows something else than the hash given.
looks_other() { [[ "$(looks "$1")" != "$2" ]]; }
# Waits until a window (the screen by default) shows something else than the hash given, and then
# holds still: for a change that shows nowhere but on the screen.
changes_from() {
    local what="$1" before="$2" target="${3:-root}"
    await "$what" looks_other "$target" "$before" || return 1
    steady "$what" "$target"
}

# A screenshot once the screen holds still; snap takes one at once (of what keeps moving).
snap() { import -window root "$SCENARIO_SHOTS/scenario_$1.png" 2>/dev/null || fail "screenshot $1"; }
shot() {
    steady "the screen before screenshot $1" || true
    snap "$1"
}

# The contact dialog after the start, with the keyboard.
scen_dialog() {
    expect_window "Quintara de Contactos" >/dev/null || { cat "$scen_tmp/app.err" >&2; exit 1; }
}

# The dialog answers the keyboard and the mouse: Ctrl+Home shows the first contact, whose NOMBRE is
# then clicked, retyped and saved with Ctrl+S; the change is in the table.
expect_dialog_answers() {
    local mark="$1" first
    first="$(sql "SELECT \"RAZON_SOCIAL\" FROM contactos ORDER BY \"RAZON_SOCIAL\" LIMIT 1")"
    key ctrl+Home
    # A click in NOMBRE (the dialog's layout is fixed: the edit's middle in window coordinates).
    click_in "$(window "Quintara de Contactos")" 290 114
    key ctrl+a
    type_text "$mark"
    key ctrl+s
    until_sql "SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = '${first//\'/\'\'}'" "$mark" \
        "the dialog did not answer Ctrl+Home and Ctrl+S afterwards"
}

# The program has ended (its launcher, which it ends with, is gone).
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# Waits for the program to end by itself (after Escape or Salir) and checks its status.
scen_wait_end() {
    await "the program to end" app_ended || return 1
    wait "$app_pid" || fail "the program ended with status $?"
    app_pid=""
}

# Ends the program with Escape, as a user does, and checks that it ends.
scen_quit() {
    key Escape
    scen_wait_end
}

scen_end() {
    if [[ -s "$scen_tmp/failures" ]]; then
        scen_log "$(wc -l <"$scen_tmp/failures") check(s) failed; app stderr:"
        tail -n 30 "$scen_tmp/app.err" >&2 || true
        touch "$scen_tmp/reported"
        exit 1
    fi
    scen_log "passed"
}

# The control of the window named $1 that has the keyboard focus, as a screen reader learns it (needs
# scen_start_a11y before the program starts); empty when none has.
accessible_focus() { /usr/bin/python3 "$here/accessible_focus.py" "$1"; }
# The window id $1 has gone, or the focus in it is no longer on the control $3 (the window's name $2).
focus_moved_from() { not_shown "$1" || [[ "$(accessible_focus "$2")" != "$3" ]]; }

# Confirms a field-entry dialog as a user does with the keyboard: Return in each field in turn, the
# last one confirming. A Return before the last moves the focus to the next field: after each Return
# the next one waits until the focus has left the field it was in (as a screen reader tells it; the
# scenario starts the accessibility bus with scen_start_a11y) or the dialog has gone, so that no Return
# is sent before the dialog has taken the one before. Fails when the dialog does not go.
confirm_form() {
    local id="$1" i name at
    name="$(xdotool getwindowname "$id" 2>/dev/null)"
    for ((i = 0; i < 30; i++)); do
        not_shown "$id" && break
        at="$(accessible_focus "$name")"
        [[ -n "$at" ]] || { not_shown "$id" && break; fail "no control of '$name' has the focus (is scen_start_a11y on?)"; return 1; }
        key Return
        await "the dialog '$name' to take Return" focus_moved_from "$id" "$name" "$at" || return 1
    done
    if ! not_shown "$id"; then
        fail "the dialog '$name' did not take Return as its confirmation"
        return 1
    fi
    await "the keyboard focus in a window after the dialog" focus_on_visible
}

# A visible window other than those given; its id.
other_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        [[ " $* " == *" $id "* ]] || { echo "$id"; return 0; }
    done
    return 1
}

no_other_window() { ! other_window "$@" >/dev/null; }

# A new visible window other than those given, waiting for it (bounded); its id.
new_window() {
    local end=$(($(now_us) + SCENARIO_WAIT * 1000000))
    until other_window "$@"; do
        (($(now_us) < end)) || return 1
        sleep 0.05
    done
}

# The query gives the value wanted (kept in sql_got for the message).
sql_gives() {
    sql_got="$(sql "$1")"
    [[ "$sql_got" == "$2" ]]
}

# Polls a query until it gives the value wanted, up to SCENARIO_WAIT seconds; a check that fails says
# what.
until_sql() {
    local query="$1" want="$2" what="$3"
    sql_got=""
    poll_ms $((SCENARIO_WAIT * 1000)) sql_gives "$query" "$want" && return 0
    fail "$what (the table holds '$sql_got', not '$want')"
    return 1
}

# Waits until no visible window but those given is left (a box has gone) and the keyboard focus is
# back in one of them.
only_windows() {
    await "every window but $* to go" no_other_window "$@" || return 1
    await "the keyboard focus back in $*" focus_in "$@"
}

# The box or question that a key opens over the main window: waits for it and for its keyboard
# focus, checks its title and keeps a screenshot. Its id; status 1 (the check failed) when the box
# never showed or is another one.
expect_box() {
    local main="$1" title="$2" name="$3" id
    if ! id="$(new_window "$main")"; then
        fail "no '$title' box for $name (showing: $(showing))"
        return 1
    fi
    if [[ "$(xdotool getwindowname "$id" 2>/dev/null)" != "$title" ]]; then
        fail "$name: the box is '$(xdotool getwindowname "$id" 2>/dev/null)', not '$title'"
        shot "$name"
        return 1
    fi
    await "the keyboard focus in '$title'" focused "$id" || return 1
    shot "$name"
    echo "$id"
}

# The program is still running (a close that must not end it).
expect_running() {
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $1"
}

# Archivo -> Exportar (File -> Export in English) from the contact dialog, each question answered as a
# user does with the keyboard: Return at the table list, the forms confirmed field by field, the save
# question answered, the file's name typed in the file dialog. It ends once the file form is confirmed,
# before what follows it (a question about an existing file, the transaction limits, the count), which
# each scenario checks in its own way. Options:
#   --lang en            the English titles (Spanish by default)
#   --shots PREFIX       a screenshot of every question, PREFIX_1_table_list to PREFIX_7_file_question
#   --save               Yes at the save question and its (blank) name confirmed; No otherwise
#   --file PATH          the name typed in the file dialog
#   --limit TEXT         typed in the limit fields' form before it is confirmed
#   --at STEP KEYS SHOT  keys sent at that question before it is answered, then a screenshot named SHOT
#   --stop STEP          that question is left with Escape, and the walk ends there
# The steps: table, limit_fields, fields, save, save_name, file_dialog, file. Status 1 (the check has
# failed) when a question does not come.
export_walk() {
    local lang=es save=0 file="" limit="" stop="" shots="" step w menu
    local -A keys=() after=()
    while (($#)); do
        case "$1" in
        --lang) lang="$2"; shift 2 ;;
        --shots) shots="$2"; shift 2 ;;
        --save) save=1; shift ;;
        --file) file="$2"; shift 2 ;;
        --limit) limit="$2"; shift 2 ;;
        --at) keys[$2]="$3"; after[$2]="$4"; shift 4 ;;
        --stop) stop="$2"; shift 2 ;;
        *) fail "export_walk: unknown option $1"; return 1 ;;
        esac
    done
    local -A title=([table]="Selección de Tabla" [limit_fields]="Selección de Campos de Limites"
        [fields]="Selección de Campos" [save]="Solicitud de Información" [save_name]="Nombre de la configuración"
        [file_dialog]="Guardar como" [file]="Selección de Fichero")
    menu="alt+a e"
    if [[ "$lang" == en ]]; then
        title=([table]="Table Selection" [limit_fields]="Limit Field Selection" [fields]="Field Selection"
            [save]="Information" [save_name]="Configuration name" [file_dialog]="Save As" [file]="File Selection")
        menu="alt+f e"
    fi
    local -A picture=([table]=1_table_list [limit_fields]=2_limit_fields [fields]=3_fields [save]=4_save_question
        [save_name]=5_save_name [file_dialog]=6_file_dialog [file]=7_file_question)
    local -a sent
    read -ra sent <<<"$menu"
    key "${sent[@]}"
    for step in table limit_fields fields save save_name file_dialog file; do
        if [[ "$step" == save_name ]] && ((!save)); then continue; fi
        w=$(expect_window "${title[$step]}") || return 1
        if [[ -n "$shots" ]]; then shot "${shots}_${picture[$step]}"; fi
        if [[ "$step" == "$stop" ]]; then
            key Escape
            return 0
        fi
        if [[ -n "${keys[$step]:-}" ]]; then
            read -ra sent <<<"${keys[$step]}"
            key "${sent[@]}"
        fi
        if [[ -n "${after[$step]:-}" ]]; then shot "${after[$step]}"; fi
        case "$step" in
        table) key Return ;;
        limit_fields)
            if [[ -n "$limit" ]]; then type_text "$limit"; fi
            confirm_form "$w"
            ;;
        save) if ((save)); then key Return; else key alt+n; fi ;;
        file_dialog)
            type_text "$file"
            key Return
            ;;
        *) confirm_form "$w" ;;
        esac
    done
}
