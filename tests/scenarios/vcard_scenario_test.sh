#!/usr/bin/env bash
# Archivo -> Importar -> vCard with the keyboard: a file of three cards (a 2.1 card in quoted-printable,
# a folded 3.0 card that updates a sample contact, a 4.0 card with a name Windows-1252 lacks) typed in
# the file dialog. The cards are imported without a question, the closing message counts them and the
# replaced characters, and the dialog answers the keyboard afterwards.
source "$(dirname "${BASH_SOURCE[0]}")/scenario_lib.sh"
scen_start_x
scen_make_db
vcf="$scen_tmp/home/Documents/tres.vcf"
printf '%s\r\n' \
    'BEGIN:VCARD' 'VERSION:2.1' 'N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:N=C3=BA=C3=B1ez;Jos=C3=A9;;;' \
    'FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Jos=C3=A9 N=C3=BA=C3=B1ez' 'TEL;CELL:611 222 333' 'END:VCARD' \
    'BEGIN:VCARD' 'VERSION:3.0' 'FN:Joaquín Muñoz Gil' 'ORG:Alfarería Hermanos Muñoz' 'TEL;TYPE=WORK:925 00 00 00' \
    'NOTE:Cerámica pintada a mano\, con un pliegue que' '  continúa aquí' 'END:VCARD' \
    'BEGIN:VCARD' 'VERSION:4.0' 'FN:张伟' 'ORG:Tienda Pekín' 'EMAIL:zhang@tienda.cn' 'END:VCARD' >"$vcf"
before="$(sql "SELECT count(*) FROM contactos")"
scen_launch
scen_dialog

key alt+a i
shot vcard_0_menu
key v
w=$(expect_window "Abrir") && { type_text "$vcf"; key Return; }
w=$(expect_window "Mensaje Informativo") && { shot vcard_1_count; key Return; }
gone "Mensaje Informativo"

[[ "$(sql "SELECT count(*) FROM contactos")" == $((before + 2)) ]] || fail "not two contacts added"
[[ "$(sql "SELECT \"NOMBRE\" || '|' || \"MOVIL\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'José Núñez'")" == \
    "José Núñez|611 222 333" ]] || fail "the 2.1 card was not added"
[[ "$(sql "SELECT \"TELEFONO\" || '|' || \"OBSERVACIONES\" FROM contactos
          WHERE \"RAZON_SOCIAL\" = 'Alfarería Hermanos Muñoz'")" == \
    "925 00 00 00|Cerámica pintada a mano, con un pliegue que continúa aquí" ]] ||
    fail "the sample contact was not updated from the folded 3.0 card"
[[ "$(sql "SELECT \"NOMBRE\" || '|' || \"EMAIL\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Tienda Pekín'")" == \
    "??|zhang@tienda.cn" ]] || fail "the 4.0 card was not added with its name replaced"
expect_dialog_answers vcard
scen_quit
scen_end
