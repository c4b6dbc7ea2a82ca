// Keys of data files: registration, default keys, field lists and key values.
#include "runtime/data/keys.h"

#include <algorithm>
#include <cstring>

#include "runtime/data/file_table.h"
#include "runtime/data/file_table_state.h"
#include "runtime/data/record_buffer.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"

namespace rt {

namespace {

// Stores key as the next key of file n. Keys stay ordered by file, so a key for a file before the
// last keyed one is placed after that file's keys rather than at the end.
void KeyStore(std::uint8_t n, const KeyDesc& key) {
    // The new key's index is the file's first key index plus its current key count, so it lands
    // right after file n's existing keys. The insert moves every key stored after that position up
    // one place.
    FileTableState& st = FileState();
    std::uint16_t at = static_cast<std::uint16_t>(FirstKeyIndex(n) + st.files[n - 1].keyCount);
    st.keys.insert(st.keys.begin() + at, key);
    ++st.files[n - 1].keyCount;
}

bool KeyValid(std::uint8_t n, std::uint16_t key) {
    // Key numbers are 1-based, from 1 to the file's key count, so key 0 and numbers above the
    // count are refused.
    return FileValid(n) && key >= 1 && key <= FileState().files[n - 1].keyCount;
}

const KeyDesc& KeyAt(std::uint8_t n, std::uint16_t key) {
    return FileState().keys[FirstKeyIndex(n) + key - 1];
}

}  // namespace

ErrCode KeyAdd(std::uint8_t n, std::uint16_t count, const KeySegment* segments, bool unique) {
    FileTableState& st = FileState();
    // Only 1 to fileCount is accepted. 255 is not resolved to the current file here, unlike the
    // readers below.
    if (n == 0 || n > st.fileCount) return kErrData;
    // With upto = n - 1, file n itself is not defaulted. For example, with lastKeyed 1 and n 4,
    // files 2 and 3 get their default keys and then file 4 gets this key.
    KeyDefaults(static_cast<std::uint8_t>(n - 1));
    KeyDesc key;
    key.count = count;
    key.unique = unique;
    // Only the first five segments are copied while count keeps the registered number: count 7
    // copies five. A null segments pointer leaves every segment zero.
    for (std::uint16_t i = 0; i < std::min(count, kMaxKeySegments) && segments != nullptr; ++i)
        key.segments[i] = segments[i];
    // Raising lastKeyed to n keeps a later KeyDefaults from adding a default key to n on top of
    // this one.
    st.lastKeyed = std::max(st.lastKeyed, n);
    KeyStore(n, key);
    return 0;
}

ErrCode KeyDefaults(std::uint8_t upto) {
    FileTableState& st = FileState();
    upto = std::min(upto, st.fileCount);
    while (st.lastKeyed < upto) {
        std::uint8_t f = ++st.lastKeyed;
        std::uint16_t field = FieldByName(f, S("N_LINE"));
        // Without an N_LINE field the default key ends with field 1.
        if (field == 0xFFFF) field = 1;
        FieldDesc desc = FieldInfo(f, field);
        KeyDesc key;
        key.count = 1;
        // The segment is offset 0 with a length equal to the field's end. For example, a field at
        // offset 10 with width 6 gives {0, 16}. A failed lookup, such as a file without fields,
        // gives length 0.
        key.segments[0] = KeySegment{0, desc.status != 0 ? std::uint16_t{0}
                                                          : static_cast<std::uint16_t>(desc.offset + desc.width)};
        KeyStore(f, key);
    }
    return 0;
}

std::uint16_t KeyCount(std::uint8_t n) {
    if (n == kCurrentFile) n = FileResolve(n);
    return FileValid(n) ? FileState().files[n - 1].keyCount : 0;
}

KeyDesc KeyInfo(std::uint8_t n, std::uint16_t key) {
    n = FileResolve(n);
    return KeyValid(n, key) ? KeyAt(n, key) : KeyDesc{};
}

KeyFieldList KeyFields(std::uint8_t n, std::uint16_t key) {
    n = FileResolve(n);
    KeyFieldList list;
    if (!KeyValid(n, key)) return list;
    const KeyDesc& k = KeyAt(n, key);
    // A count above five means segments were dropped at registration, so no field list is built.
    if (k.count > kMaxKeySegments) return list;
    // A key without segments stands for field 1.
    if (k.count == 0) {
        list.count = 1;
        list.fields[0] = 1;
        return list;
    }
    const FileTableState& st = FileState();
    std::uint16_t first = FirstFieldIndex(n);
    std::uint16_t fieldCount = st.files[n - 1].fieldCount;
    for (std::uint16_t s = 0; s < k.count; ++s) {
        std::uint16_t found = 0;
        for (std::uint16_t j = 0; j < fieldCount; ++j) {
            const FieldDesc& f = st.fields[first + j];
            // The segment's first byte belongs to the first field, in field order, that ends past
            // it. For fields {0,4} and {4,6}, offset 5 gives field 2 because 4 + 6 > 5.
            if (f.offset + f.width > k.segments[s].offset) {
                found = static_cast<std::uint16_t>(j + 1);
                break;
            }
        }
        if (found == 0) return KeyFieldList{};  // a segment that starts outside the record
        list.fields[list.count++] = found;
    }
    return list;
}

StrDesc KeyValue(std::uint8_t n, std::uint16_t key, StrDesc image) {
    n = FileResolve(n);
    if (!KeyValid(n, key)) return StrError(kErrDataOutBound);
    // An error image, as from an unopened file, is passed through unchanged.
    if (image.IsError()) return image;
    const KeyDesc& k = KeyAt(n, key);
    std::uint16_t segs = std::min(k.count, kMaxKeySegments);
    // Segments are clipped to the image so that a malformed key never reads past it.
    auto clip = [&image](const KeySegment& s) {
        // A segment starting at or past the image end adds nothing, and one running past the end
        // is cut. Offset 8 with length 10 on a 12-byte image gives 4 bytes.
        if (s.offset >= image.len) return StrDesc{image.ptr + image.len, 0};
        return StrDesc{image.ptr + s.offset, std::min<std::uint16_t>(s.length, image.len - s.offset)};
    };
    std::uint32_t total = 0;
    // The first pass sums the clipped lengths so that a single allocation holds the whole value.
    // The second pass copies the same clipped parts into it.
    for (std::uint16_t i = 0; i < segs; ++i) total += clip(k.segments[i]).len;
    StrDesc out = DynAlloc(static_cast<std::uint16_t>(std::min<std::uint32_t>(total, 0xFFFF)));
    if (out.IsError()) return out;
    std::uint16_t at = 0;
    for (std::uint16_t i = 0; i < segs; ++i) {
        StrDesc part = clip(k.segments[i]);
        if (part.len) std::memcpy(out.mut() + at, part.ptr, part.len);
        at = static_cast<std::uint16_t>(at + part.len);
    }
    return out;
}

StrDesc KeyValue(std::uint8_t n, std::uint16_t key) {
    n = FileResolve(n);
    if (!KeyValid(n, key)) return StrError(kErrDataOutBound);
    // Part 1 is the current record, so the value includes edits not yet written.
    return KeyValue(n, key, RecImage(n, 1));
}

std::uint16_t KeyLength(std::uint8_t n, std::uint16_t key, std::uint16_t count) {
    n = FileResolve(n);
    if (!KeyValid(n, key)) return 0;
    const KeyDesc& k = KeyAt(n, key);
    std::uint16_t segs = std::min(k.count, kMaxKeySegments);
    // For example, count 2 on a three-segment key sums the first two lengths. The lengths are the
    // registered ones and are not clipped to the record.
    if (count != 0 && count != 0xFFFF) segs = std::min(segs, count);
    std::uint32_t total = 0;
    for (std::uint16_t i = 0; i < segs; ++i) total += k.segments[i].length;
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(total, 0xFFFF));
}

std::uint16_t KeyOfField(std::uint8_t n, std::uint16_t field) {
    n = FileResolve(n);
    for (std::uint16_t k = 1; k <= KeyCount(n); ++k) {
        KeyFieldList list = KeyFields(n, k);
        // Only the first field of each list is compared, so a key with an empty list never
        // matches.
        if (list.count > 0 && list.fields[0] == field) return k;
    }
    return 0;
}

std::uint16_t KeyOfDate(std::uint8_t n) {
    n = FileResolve(n);
    for (std::uint16_t k = 1; k <= KeyCount(n); ++k) {
        KeyFieldList list = KeyFields(n, k);
        if (list.count > 0 && FieldInfo(n, list.fields[0]).type == 'D') return k;
    }
    // When no key matches, this gives 0xFFFF, unlike KeyOfField, which gives 0.
    return 0xFFFF;
}

}  // namespace rt
