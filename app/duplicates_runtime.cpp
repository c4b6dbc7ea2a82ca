// The duplicate search of the contact application over the runtime's duplicates statements.
#include "app/duplicates_runtime.h"

#include "app/contact_runtime.h"
#include "app/trash_runtime.h"
#include "contacts/contact_duplicates.h"
#include "runtime/data/field_caption.h"
#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/str_bridge.h"

namespace rt {

namespace {

// Each function below resolves the current file through this at every call rather than holding it
// between calls.
std::uint8_t CurrentFile() { return FileResolve(0); }

// Encodes each text with ContactEncode and keeps the list's order, so field i of the list stays
// field i of the vector the statement receives.
std::vector<std::string> Encoded(const QStringList& texts) {
    std::vector<std::string> out;
    for (const QString& text : texts) out.push_back(ContactEncode(text));
    return out;
}

}  // namespace

// pairs is cleared first, so after a failure it is empty rather than holding the previous list.
// most is clamped into 1..65535 to fit the statement's 16-bit count: 0 or a negative asks for 1
// pair, 100000 for 65535.
bool DuplicatePairs(int most, std::vector<DuplicatePair>* pairs) {
    pairs->clear();
    std::vector<SqlDuplicatePair> found;
    const ErrCode r = SqlDuplicatePairs(CurrentFile(), ContactDuplicateRule(),
                                        static_cast<std::uint16_t>(std::clamp(most, 1, 0xFFFF)), &found);
    // The error is shown here before false is returned, so callers only react to the result.
    if (r != 0) {
        TrashReport(r);  // the maintenance message of an outcome, or the error box
        return false;
    }
    // Each pair keeps its keys' runtime bytes for later statements and gets a decoded copy for
    // display, in the order the statement gave them.
    for (const SqlDuplicatePair& p : found)
        pairs->push_back({p.keyA, p.keyB, ContactDecode(p.keyA), ContactDecode(p.keyB), p.reasons});
    return true;
}

// Shows a failure itself and gives true only when the statement returned 0.
bool DuplicateReject(const DuplicatePair& pair) {
    DynScope scope;
    const ErrCode r = SqlDuplicateReject(CurrentFile(), StrViewStd(pair.keyA), StrViewStd(pair.keyB));
    if (r != 0) TrashReport(r);
    return r == 0;
}

// Unlike the pairs and the rejection, a failure here is not shown, so the caller chooses the
// message. fields is cleared first and stays empty when the read fails.
bool DuplicateRead(const std::string& key, QStringList* fields) {
    fields->clear();
    std::vector<std::string> found;
    DynScope scope;
    if (SqlDuplicateRead(CurrentFile(), StrViewStd(key), &found) != 0) return false;
    for (const std::string& field : found) *fields << ContactDecode(field);
    return true;
}

// The runtime numbers fields from 1 to FieldCount. Each field gives one name, in that order.
QStringList DuplicateFieldNames() {
    QStringList names;
    const std::uint8_t file = CurrentFile();
    for (std::uint16_t i = 1; i <= FieldCount(file); ++i) {
        DynScope scope;
        // As people read them: the window's caption in the run's language, else the column's name
        // with blanks ("RAZON SOCIAL", not "RAZON_SOCIAL").
        names << ContactDecode(StrToStd(FieldCaption(file, i))).replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    return names;
}

// These are in the same field order as DuplicateFieldNames, so index i of both lists describes the
// same field.
std::vector<int> DuplicateFieldWidths() {
    std::vector<int> widths;
    const std::uint8_t file = CurrentFile();
    for (std::uint16_t i = 1; i <= FieldCount(file); ++i) widths.push_back(FieldInfo(file, i).width);
    return widths;
}

// The three lists are encoded field by field and sent with the current file. The outcome is
// returned without being shown, so the caller reports it.
ErrCode DuplicateMerge(const QStringList& kept, const QStringList& dropped, const QStringList& merged) {
    return SqlDuplicateMerge(CurrentFile(), Encoded(kept), Encoded(dropped), Encoded(merged));
}

// Takes the same three lists as the merge it undoes.
ErrCode DuplicateUnmerge(const QStringList& kept, const QStringList& dropped, const QStringList& merged) {
    return SqlDuplicateUnmerge(CurrentFile(), Encoded(kept), Encoded(dropped), Encoded(merged));
}

}  // namespace rt
