// The Spanish texts the runtime ships with. Records are found by their code with a quote-aware
// search, so digits inside quoted message texts are never taken for a code; a record ends at the
// first tab outside quotes. Texts are Windows-1252 bytes.
#include "runtime/env/catalog_builtin.h"

#include "runtime/text/text_lists.h"
#include "runtime/text/text_search.h"

namespace rt {
namespace {

// Holds the codes below 0040, and each record opens with a tab. A hex escape takes every hex digit
// that follows it, so a text continuing with a letter from a to f is split into a new literal. For
// example, "Contrase\xF1" "as" keeps the 'a' out of the escape.
constexpr char kBlock1[] =
    "\t0005 Proceso Completado Satisfactoriamente"
    "\t0007 Datos no Encontrados"
    "\t0008 Precauci\xF3n "
    "\t0009 Error "
    "\t0011 Ss,Nn"
    "\t0012 Mensaje Informativo"
    "\t0013 Alerta de Mensaje Fatal"
    "\t0014 Solicitud de Informaci\xF3n"
    "\t0016 Proceso en progreso....."
    "\t0017 Parametros incorrectos para campo de pantalla%s\r\n (%s)"
    "\t0019 ,.'0123456789,-D',' NS','  ,NO,SI'"
    "\t0020 Cancelar"
    "\t0023 Clave no encontrada,Fin de fichero,,,Clave incorrecta,Clave Repetida,Datos Cambiados. Grabaci\xF3n canceleda,Datos Cambiados. Confirmar,Contrase\xF1" "as no coinciden"
    "\t0024 Modificaci\xF3n de Clave descartada"
    "\t0025 \xBF" "Anular Registro(s)?";

// Holds the codes 0040 to 0088. Adjacent literals join into one array, so a record's text runs on
// until the next tab.
constexpr char kBlock2[] =
    "0040 \xBF" "Desea ver Incidencias?"
    "\t0051 Confirmaci\xF3n de Transacci\xF3n"
    "\t0055 Datos de Transacci\xF3n necesarios"
    "\t0056 'Nombre del Archivo:':'A40'"
    "\t0057 L\xEDmites de Transacci\xF3n"
    "\t0060 Todos (%s),%s"
    "\t0061 Ficheros de Estructura (%s),%s"
    "\t0062 Ficheros de Pantalla (%s),%s"
    "\t0063 Ficheros de Plantilla de Impresi\xF3n (%s),%s"
    "\t0064 Ficheros de Procedimientos (%s),%s"
    "\t0065 Ficheros de Selecci\xF3n de Aplicaci\xF3n (%s),%s"
    "\t0066 Ficheros de Men\xFA (%s),%s"
    "\t0067 Ficheros PDF (%s),%s"
    "\t0068 Ficheros de Texto (%s),%s"
    "\t0075 Acerca de"
    "\t0080 (Mayor que),(Menor que), (Igual a),(Desde),(Hasta),(Distinto de)"
    "\t0085 Selecci\xF3n de Tabla"
    "\t0086 Selecci\xF3n de Campos de Limites"
    "\t0087 Actualizacion Relacional"
    "\t0088 Selecci\xF3n de Fichero";

// Holds every code from 0089 on. The records are not in numeric order (0310 follows 0498, 0280
// follows 0296), which is harmless because lookup searches the block for the code rather than
// indexing it. The comments between literals add no bytes. Texts such as 0491 and 0592 continue
// across source lines without a tab, so they remain one record.
constexpr char kBlock3[] =
    "0089 Relativa,Secuencial,Delimitada,Listado"
    "\t0090 Acceso a Datos"
    "\t0091 'Servidor:':'A30'::%s,'Base:':'A30'::%s,'Usuario:':'A30'::%s,'Contrase\xF1" "a:':'P30'::%s,'Recordar (S/N):':'L1'"
    "\t0094 'Tipo de Actualizaci\xF3n Relacional:':'N1'"
    "\t0095 'Fichero:':'A255'::'%s','Modo a\xF1" "adir:':'L1'::'1'"
    "\t0096 Selecci\xF3n de Campos"
    "\t0097 \xBFSalvar esta Configuraci\xF3n?"
    "\t0098 Selecci\xF3n de Transacci\xF3n"
    "\t0099 Expresion de Actualizaci\xF3n"
    "\t0100 'Expresion de Actualizaci\xF3n:':'A256'"
    "\t0101 Contados %s registros en %s"
    "\t0117 'Enero,Febrero,Marzo,Abril,Mayo,Junio,Julio,Agosto,Septiembre,Octubre,Noviembre,Diciembre','[D] de [M] de [Y]'"
    // Notes of the imports from other programs, and the vCard menu items.
    "\t0270 %s caracteres sin equivalente sustituidos por '?' (el primero en %s)"
    "\t0271 %s l\xED" "neas con m\xE1" "s valores que columnas: los sobrantes se han ignorado"
    "\t0272 %s tarjetas sin nombre, organizaci\xF3" "n, correo ni tel\xE9" "fono omitidas"
    "\t0273 Formato %s reconocido. \xBF" "Importar con su conversi\xF3" "n? (No: elegir las columnas)"
    // Connections to a team server.
    "\t0390 %s: \"%s\" no es un ajuste de la conexi\xF3" "n; se admiten sqlhost, database, user, passw, %s"
    "\t0391 El servidor no le da permiso sobre la tabla %s: pida a quien administra la base de datos que le conceda SELECT, INSERT, UPDATE y DELETE sobre ella."
    "\t0392 El servidor solo admite lecturas en este momento (transacci\xF3" "n de solo lectura): el cambio en la tabla %s no se ha guardado."
    "\t0393 El servidor rechaza el cambio en la tabla %s porque no cumple una regla de la tabla (%s)."
    "\t0394 Se ha perdido la conexi\xF3" "n con el servidor: la operaci\xF3" "n sobre la tabla %s no se ha completado."
    "\t0470 %s, ajuste %s: %s: el valor no est\xE1" " entre comillas (un valor con blancos o signos se escribe %s='...')"
    "\t0471 %s, ajuste %s: el ajuste no tiene nombre (se escribe nombre='valor')"
    // The duplicate search and the merge.
    "\t0400 Buscar &duplicados..."
    "\t0401 Posibles duplicados"
    "\t0402 MOTIVO"
    "\t0403 mismo correo"
    "\t0404 mismo tel\xE9" "fono"
    "\t0405 nombre parecido"
    "\t0406 &Fusionar..."
    "\t0407 &No son el mismo"
    "\t0408 &Deshacer"
    "\t0409 %s pares de posibles duplicados"
    "\t0410 No hay posibles duplicados"
    "\t0411 Fusionar contactos"
    "\t0412 Conservar esta clave"
    "\t0413 RESULTADO"
    "\t0414 &Fusionar"
    "\t0415 %s no cabe en su campo (%s caracteres como m\xE1" "ximo): ac\xF3" "rtelo antes de fusionar."
    "\t0416 Fusionados: se conserva %s; %s est\xE1" " en la papelera."
    "\t0417 Fusi\xF3" "n deshecha: %s ha vuelto."
    // Wide columns and bounded cards.
    "\t0440 La tabla %s queda fuera: su columna %s no cabe en un registro"
    "\t0441 La columna %s de la tabla %s guarda aqu\xED" " hasta %s caracteres: un valor m\xE1" "s largo no se lee ni se escribe"
    "\t0442 El valor de %s tiene %s caracteres: su campo guarda %s como m\xE1" "ximo"
    "\t0443 %s tarjetas no importadas por su tama\xF1" "o o por estar anidadas (la primera empieza en la l\xED" "nea %s)"
    "\t0444 %s registros no exportados por un valor m\xE1" "s largo que su campo: los nombra %s"
    "\t0445 %s tarjeta no importada por su tama\xF1o o por estar anidada (empieza en la l\xEDnea %s)"
    "\t0446 %s registro no exportado por un valor m\xE1s largo que su campo: lo nombra %s"
    "\t0450 La tabla %s no tiene los campos que compara la b\xFA" "squeda de duplicados: %s"
    // Another user's change beside the typed one; the question before a file is replaced or appended to.
    "\t0490 Datos cambiados por otro usuario"
    "\t0491 Otro usuario ha grabado este contacto despu\xE9s de que usted lo leyera. Elija qu\xE9 grabar en "
    "cada campo: se propone lo que usted escribi\xF3 donde lo cambi\xF3 y lo guardado en los dem\xE1s. Un clic en "
    "un valor lo lleva al resultado."
    "\t0492 LO QUE USTED ESCRIBI\xD3"
    "\t0493 GUARDADO POR OTRO USUARIO"
    "\t0494 &Grabar"
    "\t0495 %s no cabe en su campo (%s caracteres como m\xE1ximo): ac\xF3rtelo antes de grabar."
    "\t0496 El fichero %s ya existe"
    "\t0497 &A\xF1" "adir al final"
    "\t0498 &Reemplazar"
    "\t0310 %s es un enlace simb\xF3" "lico: no se abre"
    "\t0311 No se puede escribir en el registro %s (%s): el proceso sigue sin \xE9" "l"
    // Refusals that name what they refuse: a map's unknown field, files the start cannot use.
    "\t0290 El mapa de columnas nombra un campo que el fichero no tiene: %s"
    "\t0291 %s: el fichero est\xE1 vac\xEDo"
    "\t0292 %s: no es un fichero de texto"
    "\t0293 %s: demasiado largo (%s bytes; como mucho %s)"
    "\t0294 %s: no se puede leer (%s)"
    "\t0295 La tabla %s no tiene columnas"
    "\t0296 El mapa de columnas nombra una columna que la cabecera no tiene: %s"
    // What maintenance says so that nothing typed is lost: a missing key, and how to put back or
    // rename a changed key.
    "\t0280 Falta la clave: escriba la RAZON SOCIAL para grabar el contacto"
    "\t0281 Pulse Escape en RAZON SOCIAL para recuperar la clave guardada, o use Commandos > Cambiar "
    "raz\xF3" "n social... para renombrar el contacto."
    // What a run tells besides its count.
    "\t0300 %s registros quedaron grabados en %s antes del fallo"
    "\t0301 %s l\xED" "neas no importadas: las nombra %s con su n\xFA" "mero de l\xED" "nea"
    "\t0302 %s valores recortados al ancho del campo (el primero en %s)"
    "\t0303 %s l\xED" "nea de cabecera con los nombres de los campos omitida"
    "\t0304 No se ha encontrado ninguna tarjeta (falta BEGIN:VCARD)"
    "\t0305 La tarjeta %s est\xE1" " cortada por el final del fichero: importada hasta donde se ley\xF3"
    "\t0420 %s claves dadas en m\xE1s de una l\xED" "nea: vale la \xFA" "ltima (la primera, %s)"
    "\t0421 %s l\xED" "neas no a\xF1" "adidas: otra importaci\xF3" "n grab\xF3 antes su clave (la primera, %s)"
    "\t0422 %s l\xED" "neas demasiado largas no importadas (la primera, la l\xED" "nea %s)"
    "\t0423 %s no es un fichero sino una tuber\xED" "a o un dispositivo: no se importa nada"
    "\t0424 %s clave dada en m\xE1s de una l\xEDnea: vale la \xFAltima (%s)"
    "\t0425 %s l\xEDnea no a\xF1" "adida: otra importaci\xF3n grab\xF3 antes su clave (%s)"
    "\t0426 %s l\xEDnea demasiado larga no importada (la l\xEDnea %s)"
    // Questions a person can answer: the forms' button and notes, file kinds, the column lists.
    "\t0320 Aceptar"
    "\t0321 L: un rango desde/hasta; S: un valor exacto. Sin marcar nada se exporta todo."
    "\t0322 Ficheros de texto (%s),%s"
    "\t0323 Todos los ficheros (%s),%s"
    "\t0324 vCard (%s),%s"
    "\t0325 Ficheros CSV (%s),%s"
    "\t0326 Quitar asignaci\xF3n"
    "\t0327 Origen"
    "\t0328 Destino"
    "\t0329 Nombre de la configuraci\xF3n"
    // The guide's window.
    "\t0510 &Buscar:"
    "\t0511 &Anterior"
    "\t0512 &Siguiente"
    "\t0513 El manual no contiene \xAB%s\xBB"
    "\t0514 Abrir en el &navegador"
    "\t0515 &Cerrar"
    "\t0516 A&tr\xE1s"
    "\t0517 El manual de Quintara; Ctrl+F busca un texto, Escape cierra la ventana"
    // Counts in words, and the texts of a count of one.
    "\t0520 %s contactos"
    "\t0521 %s contacto"
    "\t0522 %s contactos recuperados de la papelera"
    "\t0523 %s contacto recuperado de la papelera"
    "\t0524 %s l\xED" "nea con m\xE1" "s valores que columnas: los sobrantes se han ignorado"
    "\t0526 %s par de posibles duplicados"
    "\t0527 %s registro qued\xF3" " grabado en %s antes del fallo"
    "\t0528 %s l\xED" "nea no importada: la nombra %s con su n\xFA" "mero de l\xED" "nea"
    "\t0529 %s valor recortado al ancho del campo (en %s)"
    // The history of changed contacts: menu item, window, its columns and buttons, its notes.
    "\t0550 &Historial\x85"
    "\t0551 Historial"
    "\t0552 Cu\xE1ndo"
    "\t0553 Qui\xE9n"
    "\t0554 Campo"
    "\t0555 Antes"
    "\t0556 Despu\xE9s"
    "\t0557 &Recuperar esta versi\xF3n"
    "\t0558 &Cerrar"
    "\t0559 El historial no est\xE1" " disponible en esta base de datos"
    "\t0560 Esa versi\xF3n ya no est\xE1" " en el historial"
    "\t0561 Este contacto no tiene versiones anteriores"
    "\t0562 Versiones anteriores"
    "\t0563 Campos cambiados"
    "\t0590 Versiones anteriores al borrado; el contacto est\xE1" " en la papelera"
    "\t0591 Este contacto no ten\xED" "a versiones anteriores al borrado"
    "\t0592 El contacto est\xE1" " en la papelera: recup\xE9" "relo primero desde Papelera; despu\xE9s podr\xE1"
    " volver a esta versi\xF3n desde su Historial"
    "\t0593 Esa entrada ya no est\xE1" " en la papelera"
    // The CardDAV sync.
    "\t0600 %s enviados"
    "\t0601 %s enviado"
    "\t0602 %s recibidos"
    "\t0603 %s recibido"
    "\t0604 %s borrados"
    "\t0605 %s borrado"
    "\t0606 %s conflictos"
    "\t0607 %s conflicto"
    "\t0608 Conflicto en %s: el valor del servidor para %s queda en OBSERVACIONES"
    "\t0609 Se conserva %s: cambi\xF3" " en un lado y se borr\xF3" " en el otro"
    "\t0610 No se encuentra la cuenta de sincronizaci\xF3" "n %s"
    "\t0611 La cuenta %s guarda una contrase\xF1" "a y otros pueden leerla: d\xE9" "jela solo para su due\xF1" "o (chmod 600)"
    "\t0612 La cuenta %s contiene %s, que no es un dato de la cuenta (url, user, password, sslrootcert)"
    "\t0613 La cuenta %s no indica la direcci\xF3" "n de la libreta (url)"
    "\t0614 El servidor %s rechaza el usuario o la contrase\xF1" "a: no se ha cambiado nada"
    "\t0615 No se puede conectar con %s: %s"
    "\t0616 El servidor respondi\xF3" " %s a %s de %s"
    "\t0617 No se encuentra una libreta de direcciones en %s"
    "\t0618 La base de datos rechaz\xF3" " la sincronizaci\xF3" "n: %s"
    "\t0619 No se puede leer el certificado de la autoridad %s"
    "\t0620 La tarjeta %s llega como %s: esa clave ya la tiene otro contacto"
    "\t0621 El contacto %s se borr\xF3" " o cambi\xF3" " de clave mientras se sincronizaba: sincronice de nuevo"
    "\t0640 Si&ncronizar..."
    "\t0641 Sincronizar &ahora"
    "\t0642 Sincronizar con una libreta de direcciones"
    "\t0643 &Direcci\xF3" "n de la libreta (URL):"
    "\t0644 &Usuario:"
    "\t0645 &Contrase\xF1" "a:"
    "\t0646 Au&toridad (opcional):"
    "\t0647 &Examinar..."
    "\t0648 &Probar"
    "\t0649 &Guardar"
    "\t0650 Libreta de direcciones encontrada: %s"
    "\t0651 Comprobando %s..."
    "\t0652 No se puede guardar la cuenta %s: %s"
    "\t0653 La cuenta %s no puede guardar el valor de %s: lleva comillas de los dos tipos o saltos de l\xED" "nea o caracteres que el archivo no admite"
    "\t0654 Sincronizado a las %s: %s"
    "\t0655 La sincronizaci\xF3" "n de las %s fall\xF3" ": %s"
    "\t0656 Sincronizando con la libreta de direcciones"
    "\t0657 Sincronizaci\xF3" "n cancelada: lo ya enviado y recibido se conserva y la pr\xF3" "xima sincronizaci\xF3" "n completa el resto"
    "\t0658 Indique la direcci\xF3" "n de la libreta (URL)"
    "\t0659 Certificado de la autoridad"
    "\t0690 %s tarjeta sin nombre, organizaci\xF3" "n, correo ni tel\xE9" "fono omitida";

// The array position is the block number that MsgBuiltin computes and CatalogBlock hands out: 0
// for kBlock1, 1 for kBlock2, 2 for kBlock3.
constexpr StrDesc kBlocks[3] = {S(kBlock1), S(kBlock2), S(kBlock3)};

// The texts of a layer above, installed at start-up.
const CatalogTexts* g_texts = nullptr;

}  // namespace

// Any index of 3 or more gives the empty text rather than reading past kBlocks.
StrDesc CatalogBlock(std::uint16_t index) { return index < 3 ? kBlocks[index] : StrEmpty(); }

// Only the pointer is kept, so the caller must keep the texts alive for as long as they stay
// installed. The previous pointer is returned so the caller can put it back, for example a test
// that installs its own texts and then restores them. Passing null uninstalls the texts, and
// lookups then end at the runtime's blocks.
const CatalogTexts* CatalogTextsSet(const CatalogTexts* texts) {
    const CatalogTexts* previous = g_texts;
    g_texts = texts;
    return previous;
}

// Returns the texts installed through CatalogTextsSet, or null if none were installed or the last
// installation was null.
const CatalogTexts* CatalogTextsInstalled() { return g_texts; }

// Each lookup searches one runtime block chosen by the code's value, then, only if that misses,
// the installed records. A hit in the runtime block therefore shadows the same code in the
// installed texts. The result starts just after the code and its blank and ends at the next tab.
StrDesc MsgBuiltin(StrDesc code) {
    // A code is four digits; anything shorter cannot name a record.
    if (code.IsError() || code.len < 4) return StrEmpty();
    // Block 0 is the default. Each comparison below moves the code up one block unless StrCompare
    // answers 0xFFFF.
    std::uint16_t block = 0;
    // Going by the ranges in the header, "0023" stays in block 0 here, while "0051" reaches block
    // 1.
    if (StrCompare(code, S("0040")) != 0xFFFF) block = 1;
    // This second test can only raise the block. For example, "0600" passes both tests and lands
    // in block 2. A layer's code above the runtime's, such as one only the installed texts hold,
    // also lands in block 2, misses there, and then falls through to the installed records.
    if (StrCompare(code, S("0089")) != 0xFFFF) block = 2;
    // Only the chosen block is searched. A code stored in the wrong block would never be found, so
    // each block's records must keep within its range.
    StrDesc text = kBlocks[block];
    // kQuoteAware keeps digits inside quoted message texts from matching the code. Record 0091
    // shows why: its text is full of quoted field specifications that could otherwise match.
    std::uint16_t pos = FindText(text, code, kQuoteAware);
    // The installed records are searched whole, with no block split, and only when the runtime has
    // no record for the code.
    if (pos == kNone && g_texts != nullptr) {
        text = g_texts->records;
        pos = FindText(text, code, kQuoteAware);
    }
    // The sum is taken in 32 bits so it cannot wrap around 16 bits. A hit that leaves no room for
    // the four digits and the blank gives the empty text rather than a length that underflows. For
    // example, with text.len 100 and pos 96, the sum 101 exceeds the length and the empty text
    // comes back.
    if (pos == kNone || std::uint32_t(pos) + 5 > text.len) return StrEmpty();
    // Skips the four code digits and the blank after them. For example, for "0007 Datos no
    // Encontrados" found at pos 40, rest starts at 45 with "Datos" and runs to the end of the
    // block.
    StrDesc rest = StrMake(text.ptr + pos + 5, static_cast<std::uint16_t>(text.len - pos - 5));
    // Item 1 with tab as the separator keeps only the part of rest before the next record's tab,
    // so one record's text is returned without the records that follow it.
    return Item(rest, '\t', 1);
}

}  // namespace rt
