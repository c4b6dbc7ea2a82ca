#!/usr/bin/env bash
# Every question of Archivo -> Exportar, and its progress window, left with Escape (the save question
# and the name it asks included): the command ends there, nothing more is asked, no count is shown,
# and the dialog answers the keyboard again.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x
scen_start_a11y || { fail "no accessibility bus"; exit 1; }
scen_make_db
# Enough contacts for the progress window to stay up while the user presses Escape.
sql "INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\") SELECT 'Z' || lpad(i::text, 7, '0'), 'N' || i
     FROM generate_series(1, 150000) i"
scen_launch
scen_dialog
main="$(window "Quintara de Contactos")"
out="$scen_tmp/home/Documents/cancelado.txt"
total="$(sql "SELECT count(*) FROM contactos")"

# Runs the export up to the question named, answering the ones before it (an L typed in the limit
# fields), and leaves that one with Escape.
export_until() {
    local stop="$1" w
    case "$stop" in
    save_name) export_walk --limit L --save --stop save_name; return ;;
    limits | progress) export_walk --limit L --file "$out" || return ;;
    *) export_walk --limit L --file "$out" --stop "$stop"; return ;;
    esac
    w=$(expect_window "Límites de Transacción") || return
    [[ "$stop" == limits ]] && { key Escape; return; }
    confirm_form "$w"
    w=$(expect_window "Proceso en progreso.....cancelado") || return
    snap cancel_progress_window  # at once: the progress moves on
    key Escape
}

for stop in table limit_fields fields save save_name file_dialog file limits progress; do
    export_until "$stop"
    await "only the contact window after Escape at $stop" no_other_window "$main" &&
        await "the keyboard focus back in the contact window after Escape at $stop" focused "$main"
    # The dialog answering again shows that the command has ended: what it wrote is final then.
    expect_dialog_answers "tras_$stop"
    if [[ "$stop" == progress ]]; then
        lines=$(wc -l <"$out" 2>/dev/null || echo 0)
        ((lines < total)) || fail "the cancelled export wrote all $lines contacts"
    else
        [[ ! -e "$out" ]] || fail "Escape at $stop still wrote $out"
    fi
done
scen_quit
scen_end
