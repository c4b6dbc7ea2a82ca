// What a merge of two contacts proposes, field by field, before the person decides: nothing that
// differs is dropped. Pure texts, no database, so the rules read (and are tested) on their own.
#pragma once
#include <QString>
#include <QStringList>

namespace rt {

// The proposal for the contact that stays (kept: its fields, whose key stays) and the one that goes
// (other), both with the dialog's ten fields in order (RAZON SOCIAL ... OBSERVACIONES); names are the
// fields' names, used to label what is kept in OBSERVACIONES.
//  - A field empty on one side takes the other's value; equal values (case and blanks aside) stay.
//  - RAZON SOCIAL is the kept key; NOMBRE, DIRECCION, C.P., POBLACION and OTROS take the fuller
//    (longer) value; TELEFONO, MOVIL and E-MAIL keep the kept contact's.
//  - Every value not taken is kept: a phone or an e-mail in OTROS when that stays empty, anything else
//    as a line "NAME: value" in OBSERVACIONES, after the other contact's own OBSERVACIONES (joined,
//    unless the kept ones hold them already).
// The proposal may be longer than a field holds; the merge refuses it until the person shortens it.
QStringList MergeProposal(const QStringList& kept, const QStringList& other, const QStringList& names);

}  // namespace rt
