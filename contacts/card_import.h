// Contacts in from and out to other programs: cards (from a vCard file or a mail program's CSV) taken
// into a data file through the imports' two passes, and a data file written as vCard.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "runtime/text/str_desc.h"
#include "contacts/card_fields.h"
#include "runtime/import/import_run.h"
#include "runtime/import/import_source.h"
#include "runtime/formats/known_csv.h"
#include "runtime/trans/trans_run.h"

namespace rt {

// Imports cards into file: each card's fields (by the default table's field names; fields the file
// lacks are left out) through the two passes, an existing key updated, a new one added. Cards with
// nothing to key them by are skipped. The outcome is that of ImportRunPlan (kErrNoData when no card
// landed), its notes those of the reading (notes) with the replaced characters and the skipped cards.
TransOutcome ImportCards(const std::vector<ContactCard>& cards, std::uint8_t file, const TransHooks& hooks,
                         ImportNotes notes = ImportNotes{});

// The vCard import of path into file; kErrFileIo when the file cannot be read. A file in which no
// card begins ends with kErrNoData and says so; a last card the end of the file cuts off is imported
// as far as it was read and named in the notes.
TransOutcome ImportVcardOutcome(StrDesc path, std::uint8_t file, const TransHooks& hooks);
// ImportVcardOutcome told as ImportTell does (show: in a message box).
ErrCode ImportVcardFile(StrDesc path, std::uint8_t file, const TransHooks& hooks, bool show);
// The contact dialog's Importar → vCard: asks for the file, imports it into the current data file.
ErrCode ImportVcard();

// The mail program whose columns the header of the import's source of path holds (kNone when none),
// told from the source's first bytes and encoding, read once already; for a format it names, *utf8 is
// the whole file read again in that encoding.
KnownCsv KnownCsvOfSource(StrDesc path, const ImportSource& source, std::string* utf8);
// The import of a recognised CSV text (UTF-8) into file through its format's conversion.
TransOutcome ImportKnownCsvOutcome(const std::string& utf8, KnownCsv format, std::uint8_t file,
                                   const TransHooks& hooks);
// ImportKnownCsvOutcome told as ImportTell does (show: in a message box).
ErrCode ImportKnownCsv(const std::string& utf8, KnownCsv format, std::uint8_t file, const TransHooks& hooks,
                       bool show);
// The external import's offer (ImportExternalOfferSet): a CSV file whose columns a mail program
// wrote is named and its conversion offered. Yes imports it and shows the outcome, Escape leaves the
// import (kErrCancelled); both settle it (*taken). No, or a file no mail program wrote, leaves it to the lists.
ErrCode ImportKnownCsvOffer(StrDesc path, const ImportSource& source, std::uint8_t file, bool* taken);

// Writes every record of file, in key order, as a vCard to path. The outcome: code 0 with the cards
// written as its count; kErrFileNotFound when the file cannot be opened and kErrWrite when it cannot be
// written (its words name the file and the system's reason), kErrCancelled when a stop signal came, or
// the failure of reading the records. The file is written whole: on any failure it holds what it held
// before, and the count is 0. With append the cards go after those the file holds.
TransOutcome ExportVcardFile(std::uint8_t file, StrDesc path, bool append = false);
// The contact dialog's Exportar a vCard: asks for the file (and, when it holds something, whether to
// add to it or replace it), writes the current data file to it and shows the count.
ErrCode ExportVcard();

}  // namespace rt
