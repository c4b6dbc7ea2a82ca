#!/usr/bin/env bash
# The sync set up through the window, as a person does it: Archivo → Sincronizar... (Alt+A, N), the
# address book's URL, user and password typed, Probar (Alt+P), then Guardar (Enter), which keeps the
# account in carddav.dat for its owner only and syncs at once: every contact goes up to the test run's
# radicale, and a card added there afterwards comes down with Sincronizar ahora (F5); one added while
# the program is closed comes down with the sync at its next start.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
: "${QUINTARA_RADICALE_URL:?no radicale server: run under scripts/dav-servers.sh}"

book="${QUINTARA_RADICALE_URL}${QUINTARA_RADICALE_USER}/$(basename "$scen_tmp" | tr -c 'a-zA-Z0-9\n' '_')/"
dav() { curl -sS -o /dev/null -w '%{http_code}' -u "$QUINTARA_RADICALE_USER:$QUINTARA_RADICALE_PASSWORD" "$@"; }
made="$(dav -X MKCOL -H 'Content-Type: application/xml' --data '<?xml version="1.0"?><d:mkcol xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:carddav"><d:set><d:prop><d:resourcetype><d:collection/><c:addressbook/></d:resourcetype></d:prop></d:set></d:mkcol>' "$book")"
[[ "$made" == 201 ]] || { scen_log "the address book could not be made ($made)"; exit 1; }

scen_start_x
scen_start_wm || { fail "openbox did not start"; exit 1; }
scen_make_db
sql "INSERT INTO contactos (\"RAZON_SOCIAL\", \"TELEFONO\") VALUES ('Alfa Escenario', '915 00 00 01'), ('Beta Escenario', '915 00 00 02')"
scen_launch
scen_dialog
main="$(window "Quintara de Contactos")"
contacts="$(sql "SELECT count(*) FROM contactos")"

key alt+a
key n
expect_window "Sincronizar con una libreta de direcciones" >/dev/null || exit 1
type_text "$book"
key Tab
type_text "$QUINTARA_RADICALE_USER"
key Tab
type_text "$QUINTARA_RADICALE_PASSWORD"
key alt+p
shot sync_account_tested
key Return
gone "Sincronizar con una libreta de direcciones"
until_sql "SELECT count(*) FROM quintara.tarjetas WHERE \"ETAG\" <> ''" "$contacts" "Guardar did not sync every contact up"
[[ "$(stat -c %a "$scen_tmp/work/carddav.dat")" == 600 ]] || fail "carddav.dat is not for its owner only"
only_windows "$main"
shot sync_first_done

printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nUID:escenario-1\r\nFN:Ferreteria Escenario\r\nORG:Ferreteria Escenario\r\nTEL:976 00 11 22\r\nEND:VCARD\r\n' >"$scen_tmp/card.vcf"
[[ "$(dav -T "$scen_tmp/card.vcf" -H 'Content-Type: text/vcard' "${book}escenario.vcf")" == 201 ]] || fail "the card was not put"
key F5
until_sql "SELECT \"TELEFONO\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Ferreteria Escenario'" "976 00 11 22" \
    "Sincronizar ahora did not bring the server's card"
only_windows "$main"
shot sync_now_done
scen_quit

# With an account in the working folder, the window syncs as it opens.
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nUID:escenario-2\r\nFN:Gasolinera Escenario\r\nORG:Gasolinera Escenario\r\nTEL:976 33 44 55\r\nEND:VCARD\r\n' >"$scen_tmp/card2.vcf"
[[ "$(dav -T "$scen_tmp/card2.vcf" -H 'Content-Type: text/vcard' "${book}escenario2.vcf")" == 201 ]] || fail "the second card was not put"
scen_launch
scen_dialog
until_sql "SELECT \"TELEFONO\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Gasolinera Escenario'" "976 33 44 55" \
    "the sync at start did not bring the server's card"
shot sync_at_start
scen_quit
scen_end
