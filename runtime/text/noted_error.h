// "See the noted error": the result of a step that failed without a code of its own, whose code is
// the first serious error noted (ErrNoted): a statement the server refused, read back through a text
// that carries no code. Where a code travels in 16 bits (an ErrCode, the length of an error
// descriptor) this meaning has the bits 0xFFFF, the same as kNone ("none found", which is no result
// at all). It has a type of its own so that neither end writes or asks it as kNone: a step gives
// StrError(ErrSee::kNoted), a reader asks ErrSeesNoted or takes ErrSeenCode.
#pragma once
#include <cstdint>
#include "runtime/text/error_note.h"
#include "runtime/text/str_desc.h"

namespace rt {

enum class ErrSee : ErrCode {
    kNoted = 0xFFFF,  // the code is the one noted first
};

// The meaning as the code it travels as.
constexpr ErrCode ErrCodeOf(ErrSee see) { return static_cast<ErrCode>(see); }

// Whether a result (an ErrCode, an error descriptor's code) says "see the noted error".
constexpr bool ErrSeesNoted(ErrCode result) { return result == ErrCodeOf(ErrSee::kNoted); }

// The error descriptor of a failure whose code is the noted one.
inline StrDesc StrError(ErrSee see) { return StrError(ErrCodeOf(see)); }

// The code a result stands for: for "see the noted error" the code noted first (when one is noted;
// the result itself otherwise), any other result as it is.
inline ErrCode ErrSeenCode(ErrCode result) {
    const ErrCode noted = static_cast<ErrCode>(ErrNoted() & 0xFFFF);
    return ErrSeesNoted(result) && noted != 0 ? noted : result;
}

}  // namespace rt
