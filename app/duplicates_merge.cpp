// The merge proposal: each field's rule, and where the values not taken are kept.
#include "app/duplicates_merge.h"

#include <algorithm>
#include <vector>

#include "app/contact_template.h"

namespace rt {

namespace {

// The dialog's fields, by their place in the record.
constexpr int kKey = kIdEditRazonSocial - kIdEditFirst;
// These are indexes into the record lists; for example, kPhone is 1005 - 1000 = 5 and kNotes is 9.
constexpr int kPhone = kIdEditTelefono - kIdEditFirst;
constexpr int kMobile = kIdEditMovil - kIdEditFirst;
constexpr int kEmail = kIdEditEmail - kIdEditFirst;
constexpr int kOther = kIdEditOtros - kIdEditFirst;
constexpr int kNotes = kIdEditObservaciones - kIdEditFirst;

const QString kLineEnd = QStringLiteral("\r\n");

// The comparison trims and ignores case, so " ana " and "ANA" count as the same.
bool Same(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }
bool Reachable(int field) { return field == kPhone || field == kMobile || field == kEmail; }

}  // namespace

QStringList MergeProposal(const QStringList& kept, const QStringList& other, const QStringList& names) {
    // Only fields that all three lists hold are merged, and the result starts as kept's first
    // count values.
    const int count = static_cast<int>(std::min({kept.size(), other.size(), names.size()}));
    QStringList result = kept.mid(0, count);
    struct Leftover {
        int field;
        QString value;
    };
    std::vector<Leftover> leftovers;
    // OTROS first: what it ends up holding decides whether a spare phone or e-mail fits there.
    std::vector<int> order{kOther};
    // OTROS comes first, then the other fields in their order; OBSERVACIONES is left out and
    // handled on its own below.
    for (int i = 0; i < count; ++i)
        if (i != kOther && i != kNotes) order.push_back(i);
    for (int i : order) {
        if (i >= count) continue;
        const QString& a = kept[i];
        const QString& b = other[i];
        // An empty or equal other value changes nothing and leaves nothing over.
        if (b.trimmed().isEmpty() || Same(a, b)) continue;
        // An empty kept value takes the other value whole, except for the key, which always keeps
        // kept's value.
        if (a.trimmed().isEmpty() && i != kKey) {
            result[i] = b;
            continue;
        }
        // The key, phones and e-mail keep the kept value. Other fields take the longer trimmed
        // value, so 12 characters win over 8, and the value not taken becomes a leftover.
        const bool fuller = i != kKey && !Reachable(i) && b.trimmed().size() > a.trimmed().size();
        result[i] = fuller ? b : a;
        leftovers.push_back({i, fuller ? a : b});
    }
    // Without an OBSERVACIONES field the leftovers are dropped.
    if (count <= kNotes) return result;
    QString notes = kept[kNotes];
    // The other notes are added on a new line unless kept's notes already contain them, ignoring
    // case.
    if (!other[kNotes].trimmed().isEmpty() && !notes.contains(other[kNotes].trimmed(), Qt::CaseInsensitive))
        notes += (notes.trimmed().isEmpty() ? QString() : kLineEnd) + other[kNotes];
    for (const Leftover& left : leftovers) {
        // The first phone or e-mail leftover fills an OTROS that is still empty; later ones go to
        // the notes, because OTROS is filled by then.
        if (Reachable(left.field) && count > kOther && result[kOther].trimmed().isEmpty()) {
            result[kOther] = left.value;
            continue;
        }
        // Each remaining leftover ends the notes as a "name: value" line, with the field's name
        // taken from names.
        notes += (notes.trimmed().isEmpty() ? QString() : kLineEnd) + names[left.field] + QStringLiteral(": ") + left.value;
    }
    result[kNotes] = notes;
    return result;
}

}  // namespace rt
