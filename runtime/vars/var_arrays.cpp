// Array variables: creation on first read, element addressing, reads and assignments.
#include "runtime/vars/var_arrays.h"

#include <cstring>

#include "runtime/env/errors.h"
#include "runtime/text/err_codes.h"
#include "runtime/vars/var_internal.h"
#include "runtime/vars/variables.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/mem_areas.h"

namespace rt {
namespace {

// Each array is one memory area: this header, then the elements. A text element is a 16-bit length
// followed by width bytes, so that texts shorter than the width read back exactly.
struct ArrayHead {
    // Only the first dims entries are set by Create; Position reads an entry only for an index
    // below dims.
    std::uint32_t size[kVarArrayMaxDims];
    // The product of the dimension sizes; Position refuses any position at or beyond it.
    std::uint32_t count;
    std::uint16_t dims;
    std::uint16_t width;
    // The bytes between elements: width plus 2 for the length prefix of a text element, otherwise
    // equal to width (2 for an integer, 8 for a number).
    std::uint16_t stride;
    std::uint16_t kind;
};
// Rounds the header up to a multiple of 8 so that the elements start on an 8-byte boundary: with
// four dimensions the fields take 28 bytes and the header takes 32.
constexpr std::uint32_t kHeadBytes = (sizeof(ArrayHead) + 7u) & ~7u;

// Raw pointers, sizeof(void*) bytes each, read and written with memcpy; a zero entry, as the table
// is zero-filled, reads back as no array.
VarTable g_blocks;  // the block of array k at index k

ArrayHead* BlockOf(std::uint16_t slot) {
    // kNone, or a slot whose pointer would lie past the table's bytes, gives no array.
    if (slot == kNone || std::uint32_t(slot + 1) * sizeof(void*) > g_blocks.size) return nullptr;
    void* p;
    std::memcpy(&p, static_cast<char*>(g_blocks.block) + std::size_t(slot) * sizeof(void*), sizeof p);
    return static_cast<ArrayHead*>(p);
}

ArrayHead* Find(StrDesc name) { return BlockOf(VarListFind(kVarArray, name)); }

// Does no bounds check: every caller gets position from Position first.
unsigned char* Element(ArrayHead* a, std::uint32_t position) {
    return reinterpret_cast<unsigned char*>(a) + kHeadBytes + std::size_t(position) * a->stride;
}

ErrCode CheckIndexes(const std::int32_t* index, std::uint16_t count) {
    // The checks run in order: too many indexes, then none or a null list, then any negative
    // index.
    if (count > kVarArrayMaxDims) return kErrDimStrucError;
    if (count == 0 || index == nullptr) return kErrSintaxError;
    for (std::uint16_t i = 0; i < count; ++i)
        if (index[i] < 0) return kErrDataOutBound;
    return 0;
}

// Row-major position (the last index varies fastest) over the array's own dimension sizes; kErrDataOutBound
// when it lies beyond the elements.
ErrCode Position(const ArrayHead* a, const std::int32_t* index, std::uint16_t count, std::uint32_t* out) {
    // For a 3x4 array (count 12) and the indexes (2;3): pos = 0*3+2 = 2, then 2*4+3 = 11, which is
    // below 12.
    std::uint64_t pos = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        // An index past the array's own dimensions counts with a size of 1, so it only adds to the
        // position.
        std::uint64_t size = i < a->dims ? a->size[i] : 1;
        pos = pos * size + std::uint64_t(index[i]);
        if (pos >= a->count) return kErrDataOutBound;  // it only grows from here
    }
    *out = static_cast<std::uint32_t>(pos);
    return 0;
}

ErrCode Create(StrDesc name, VarKind kind, const std::uint32_t* sizes, std::uint16_t dims,
               std::uint16_t textWidth, ArrayHead** out) {
    // A text array takes textWidth, or kVarTextElementWidth (64) when textWidth is 0.
    std::uint16_t width = kind == kVarInteger ? 2 : kind == kVarNumber ? 8 : textWidth;
    if (kind == kVarText && width == 0) width = kVarTextElementWidth;
    std::uint16_t stride = kind == kVarText ? static_cast<std::uint16_t>(width + 2) : width;
    std::uint64_t count = 1;
    for (std::uint16_t i = 0; i < dims; ++i) {
        // The byte limit is checked after each factor, so count*stride stays far inside 64 bits
        // before the next multiplication.
        count *= sizes[i];
        if (count * stride > kVarArrayMaxBytes) return kErrOutOfMemory;
    }
    // An array of one element (a first read with every index 0) is refused, and a width of 0 can
    // only come from a kind other than the three element kinds.
    if (count == 1 || width == 0) return kErrSintaxError;
    std::uint32_t bytes = kHeadBytes + static_cast<std::uint32_t>(count) * stride;
    auto* a = static_cast<ArrayHead*>(AreaAllocPtr(kOwnerArrays, bytes));
    if (a == nullptr) return kErrOutOfMemory;
    for (std::uint16_t i = 0; i < dims; ++i) a->size[i] = sizes[i];
    a->count = static_cast<std::uint32_t>(count);
    a->dims = dims;
    a->width = width;
    a->stride = stride;
    a->kind = kind;
    // On any failure below, the appended name is taken back and the block is freed, so no name is
    // left without its block.
    std::uint16_t slot = VarListAppend(kVarArray, name);
    ErrCode e = slot == kNone ? ErrCode{kErrVarNameError} : VarTableEnsure(g_blocks, kOwnerVarTables, std::uint32_t(slot + 1) * sizeof(void*));
    if (e != 0) {
        if (slot != kNone) VarListTruncate(kVarArray, slot);
        AreaFree(kOwnerArrays, a);
        return e;
    }
    void* p = a;
    std::memcpy(static_cast<char*>(g_blocks.block) + std::size_t(slot) * sizeof(void*), &p, sizeof p);
    *out = a;
    return 0;
}

// Refuses an error descriptor, a store not yet set up (kErrData), a name of no kind or with '(',
// and the empty name, which VarKindOf would read as an integer.
ErrCode NameKind(StrDesc name, VarKind* kind) {
    if (ErrCode e = StrCheck(name)) return e;
    if (!VarReady()) return kErrData;
    *kind = VarKindOf(name);
    if (*kind == kVarNone || *kind == kVarArray || name.len == 0) return kErrSintaxError;
    return 0;
}

ErrCode Store(StrDesc name, const std::int32_t* index, std::uint16_t count, StrDesc value) {
    VarKind kind;
    if (ErrCode e = NameKind(name, &kind)) return e;
    if (ErrCode e = StrCheck(value)) return e;
    if (ErrCode e = CheckIndexes(index, count)) return e;
    ArrayHead* a = Find(name);
    if (a == nullptr) {
        // Only _# is made by an assignment: one dimension of kVarAccumSize (257) numbers; any
        // other missing array gives kErrDimStrucError.
        if (!StrEq(name, VarAccumName())) return kErrDimStrucError;
        std::uint32_t size = kVarAccumSize;
        if (ErrCode e = Create(name, kVarNumber, &size, 1, 0, &a)) return e;
    }
    std::uint32_t pos = 0;
    if (ErrCode e = Position(a, index, count, &pos)) return e;
    unsigned char* el = Element(a, pos);
    if (a->kind == kVarInteger) {
        std::int64_t s = NumScale();
        // A scale of 0 stores 0 rather than dividing by zero.
        std::int64_t v = s == 0 ? 0 : VarNumFromEntry(value) / s;  // truncated, unlike integer variables
        // Only the low 16 bits are kept, so a result of 70000 is stored as 4464.
        std::int16_t low = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFF));
        std::memcpy(el, &low, 2);
    } else if (a->kind == kVarNumber) {
        FixedNumber n = VarNumFromEntry(value);
        std::memcpy(el, &n, 8);
    } else {
        std::uint16_t len = value.len < a->width ? value.len : a->width;  // a longer text is cut
        std::memcpy(el, &len, 2);
        // memmove is used so that a value lying over the element's own bytes still copies
        // correctly.
        if (len) std::memmove(el + 2, value.ptr, len);
    }
    return 0;
}

}  // namespace

// Room for 16 pointers at first; Create grows the table as slots are appended.
ErrCode VarArraysSetUp() { return VarTableEnsure(g_blocks, kOwnerVarTables, 16 * sizeof(void*)); }

void VarArraysRelease() {
    // Frees the block of every slot that holds one, then the pointer table itself.
    for (std::uint32_t slot = 0; (slot + 1) * sizeof(void*) <= g_blocks.size; ++slot) {
        ArrayHead* a = BlockOf(static_cast<std::uint16_t>(slot));
        if (a) AreaFree(kOwnerArrays, a);
    }
    VarTableRelease(g_blocks, kOwnerVarTables);
}

ErrCode VarArrayGet(StrDesc name, const std::int32_t* index, std::uint16_t count, std::uint16_t textWidth) {
    VarKind kind;
    if (ErrCode e = NameKind(name, &kind)) return e;
    if (ErrCode e = CheckIndexes(index, count)) return e;
    ArrayHead* a = Find(name);
    if (a == nullptr) {
        std::uint32_t sizes[kVarArrayMaxDims];
        // A first read sizes the array so that the element it reads is the last one: reading
        // T#(2;3) first makes a 3x4 array of 12 numbers.
        for (std::uint16_t i = 0; i < count; ++i) sizes[i] = std::uint32_t(index[i]) + 1;
        if (ErrCode e = Create(name, kind, sizes, count, textWidth, &a)) return e;
    }
    std::uint32_t pos = 0;
    if (ErrCode e = Position(a, index, count, &pos)) return e;
    const unsigned char* el = Element(a, pos);
    if (a->kind == kVarInteger) {
        std::int16_t v;
        std::memcpy(&v, el, 2);
        return VarNumPush(NumFromInteger(v));
    }
    // A number element is pushed as its raw eight bytes, while an integer element was turned into
    // a number above.
    if (a->kind == kVarNumber) return DynPush(StrMake(reinterpret_cast<const char*>(el), 8));
    std::uint16_t len;
    std::memcpy(&len, el, 2);
    return DynPush(StrMake(reinterpret_cast<const char*>(el + 2), len));
}

ErrCode VarArraySet(StrDesc name, const std::int32_t* index, std::uint16_t count, StrDesc value) {
    ErrCode r = Store(name, index, count, value);
    // Only errors at or above kErrSerious are noted; lesser ones are just returned.
    if (r >= kErrSerious) ErrNote(kNoteFirst, kAreaVarAssign, r, r);
    return r;
}

ErrCode VarArrayGetNumber(StrDesc name, const std::int32_t* index, std::uint16_t count, FixedNumber* out) {
    DynScope scope;
    if (ErrCode e = VarArrayGet(name, index, count)) return e;
    // A text element is parsed with NumRead, and any other element is converted from its
    // eight-byte entry; the scope releases the pushed element on return.
    FixedNumber n = VarKindOf(name) == kVarText ? NumRead(DynTop()) : VarNumFromEntry(DynTop());
    if (out) *out = n;
    return 0;
}

ErrCode VarArraySetNumber(StrDesc name, const std::int32_t* index, std::uint16_t count, FixedNumber n) {
    DynScope scope;
    // A text array gets the number's text; the others get the number pushed as an eight-byte
    // entry.
    if (VarKindOf(name) == kVarText) return VarArraySet(name, index, count, NumText(n));
    if (ErrCode e = VarNumPush(n)) return e;
    return VarArraySet(name, index, count, DynTop());
}

// Never creates an array. out is cleared first, so the sizes of unused dimensions read as 0.
bool VarArrayInfo(StrDesc name, VarArrayShape* out) {
    if (name.IsError() || !VarReady()) return false;
    ArrayHead* a = Find(name);
    if (a == nullptr) return false;
    if (out) {
        *out = VarArrayShape{};
        out->dims = a->dims;
        for (std::uint16_t i = 0; i < a->dims; ++i) out->size[i] = a->size[i];
        out->count = a->count;
        out->width = a->width;
    }
    return true;
}

}  // namespace rt
