// The Spanish texts the runtime ships with. Records are found by their code with a quote-aware
// search, so digits inside quoted message texts are never taken for a code; a record ends at the
// first tab outside quotes. Texts are Windows-1252 bytes.
#include "runtime/env/catalog_builtin.h"

#include "runtime/text/text_lists.h"
#include "runtime/text/text_search.h"

namespace rt {
namespace {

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
    // The contact window's own texts: caption, buttons, labels, menus, its About box.
    "\t0200 Quintara de Contactos"
    "\t0201 Nuevo"
    "\t0202 Inicio"
    "\t0203 Anterior"
    "\t0204 Siguiente"
    "\t0205 Ultimo"
    "\t0206 Grabar"
    "\t0207 Borrar"
    "\t0208 RAZON SOCIAL:"
    "\t0209 NOMBRE:"
    "\t0210 DIRECCION:"
    "\t0211 C.P. / POBLACION:"
    "\t0212 TELEFONO:"
    "\t0213 MOVIL:"
    "\t0214 E-MAIL:"
    "\t0215 OTROS:"
    "\t0216 OBSERVACIONES:"
    "\t0217 Marcar Tel\xE9" "fono"
    "\t0218 &Archivo"
    "\t0219 &Exportar"
    "\t0220 &Importar"
    "\t0221 &Standard"
    "\t0222 E&xterno"
    "\t0223 &Salir"
    "\t0224 &Commandos"
    "\t0225 &Nuevo"
    "\t0226 &Inicio"
    "\t0227 &Anterior"
    "\t0228 &Siguiente"
    "\t0229 &Ultimo"
    "\t0230 &Grabar"
    "\t0231 &Borrar"
    "\t0232 A&yuda"
    "\t0233 &Acerca de"
    "\t0234 Acerca de Quintara"
    "\t0235 Quintara Versi\xF3n 1.0"
    "\t0236 Directorio de contactos"
    "\t0237 Aceptar"
    "\t0238 &Acerca de Quintara..."
    // The find and the contact list: menu items, the find's question, the list window.
    "\t0239 Bus&car..."
    "\t0240 Buscar siguien&te"
    "\t0241 &Lista de contactos"
    "\t0242 Buscar"
    "\t0243 Texto a buscar:"
    "\t0244 Lista de contactos"
    "\t0245 RAZON SOCIAL"
    "\t0246 NOMBRE"
    "\t0247 TELEFONO"
    "\t0248 POBLACION"
    "\t0249 E-MAIL"
    "\t0250 Buscar:"
    // Notes of the imports from other programs, and the vCard menu items.
    "\t0270 %s caracteres sin equivalente sustituidos por '?' (el primero en %s)"
    "\t0271 %s l\xED" "neas con m\xE1" "s valores que columnas: los sobrantes se han ignorado"
    "\t0272 %s tarjetas sin nombre, organizaci\xF3" "n, correo ni tel\xE9" "fono omitidas"
    "\t0273 Formato %s reconocido. \xBF" "Importar con su conversi\xF3" "n? (No: elegir las columnas)"
    "\t0274 &vCard..."
    "\t0275 Exportar a v&Card..."
    // The trash of deleted contacts: menu item, window, its buttons and counts, the rename question.
    "\t0350 &Papelera..."
    "\t0351 Papelera"
    "\t0352 BORRADO"
    "\t0353 &Recuperar"
    "\t0354 Cerrar"
    "\t0355 La papelera no est\xE1" " disponible en esta base de datos"
    "\t0356 %s contactos en la papelera"
    "\t0357 %s contactos en la papelera: se muestran los %s m\xE1" "s recientes"
    "\t0358 Recuperar con la clave:"
    // Connections to a team server.
    "\t0390 %s: \"%s\" no es un ajuste de la conexi\xF3" "n; se admiten sqlhost, database, user, passw, %s"
    "\t0391 El servidor no le da permiso sobre la tabla %s: pida a quien administra la base de datos que le conceda SELECT, INSERT, UPDATE y DELETE sobre ella."
    "\t0392 El servidor solo admite lecturas en este momento (transacci\xF3" "n de solo lectura): el cambio en la tabla %s no se ha guardado."
    "\t0393 El servidor rechaza el cambio en la tabla %s porque no cumple una regla de la tabla (%s)."
    "\t0394 Se ha perdido la conexi\xF3" "n con el servidor: la operaci\xF3" "n sobre la tabla %s no se ha completado."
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
    // What the contact dialog says so that nothing typed is lost: a missing key, how to put back or
    // rename a changed key, the rename's menu item and question, the discard question on closing,
    // and why no call was made.
    "\t0280 Falta la clave: escriba la RAZON SOCIAL para grabar el contacto"
    "\t0281 Pulse Escape en RAZON SOCIAL para recuperar la clave guardada, o use Commandos > Cambiar "
    "raz\xF3" "n social... para renombrar el contacto."
    "\t0282 Cambiar ra&z\xF3" "n social..."
    "\t0283 Cambiar raz\xF3" "n social"
    "\t0284 Nueva raz\xF3" "n social:"
    "\t0285 \xBF" "Descartar los cambios?"
    "\t0286 TELEFONO no tiene ning\xFA" "n n\xFA" "mero que marcar"
    "\t0287 Este escritorio no tiene ninguna aplicaci\xF3" "n para llamar por tel\xE9" "fono (enlaces tel:)"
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
    "\t0330 Exportar para &hoja de c\xE1lculo..."
    // The user guide and the texts screen readers announce.
    "\t0360 &Manual de Quintara"
    "\t0361 No se ha podido abrir el manual de Quintara (%s)"
    "\t0362 Ir al primer contacto que empieza por %s"
    "\t0363 Campo %s del contacto"
    "\t0364 Contactos en orden de RAZON SOCIAL; Intro muestra el elegido en la ventana"
    // Printing: the menu item, the printouts, the preview's choices, the phone list's texts.
    "\t0370 Im&primir..."
    "\t0371 Lista de tel\xE9" "fonos"
    "\t0372 Etiquetas 70 \xD7 37 mm (3 \xD7 8)"
    "\t0373 Etiquetas 99.1 \xD7 38.1 mm (2 \xD7 7)"
    "\t0374 Ficha"
    "\t0375 &Formato:"
    "\t0376 C&ontactos:"
    "\t0377 Todos"
    "\t0378 Los de la lista (%s)"
    "\t0379 Desde la clave"
    "\t0380 hasta"
    "\t0381 P\xE1gina %s de %s"
    "\t0382 MOVIL"
    "\t0383 Vista previa de las primeras %s p\xE1ginas; se imprimen todas"
    "\t0384 No se pudieron leer los contactos: %s"
    "\t0385 &Guardar como PDF..."
    "\t0386 PDF guardado en %s";

constexpr StrDesc kBlocks[3] = {S(kBlock1), S(kBlock2), S(kBlock3)};

}  // namespace

StrDesc CatalogBlock(std::uint16_t index) { return index < 3 ? kBlocks[index] : StrEmpty(); }

StrDesc MsgBuiltin(StrDesc code) {
    // A code is four digits; anything shorter cannot name a record.
    if (code.IsError() || code.len < 4) return StrEmpty();
    std::uint16_t block = 0;
    if (StrCompare(code, S("0040")) != 0xFFFF) block = 1;
    if (StrCompare(code, S("0089")) != 0xFFFF) block = 2;
    StrDesc text = kBlocks[block];
    std::uint16_t pos = FindText(text, code, kQuoteAware);
    if (pos == kNone || std::uint32_t(pos) + 5 > text.len) return StrEmpty();
    StrDesc rest = StrMake(text.ptr + pos + 5, static_cast<std::uint16_t>(text.len - pos - 5));
    return Item(rest, '\t', 1);
}

}  // namespace rt
