// The status of a read: what one read of a data file found when it did not fail (a record, another
// key, nothing, a new blank record). A read gives its status or a failure in one ErrCode, the
// statuses being the codes 0 to kStatusLast; a file keeps what its last read gave as a ReadOutcome,
// which answers "is this the status …" and "does the buffer hold a row" by name, so that a failure
// is never taken for a status by comparing numbers (a failure is above every status).
#pragma once
#include <cstdint>
#include <optional>
#include "runtime/text/err_codes.h"
#include "runtime/text/str_desc.h"

namespace rt {

enum class ReadStatus : std::uint8_t {
    kRead = 0,         // a record was read (its key starts with the sought value)
    kOtherKey = 1,     // another key than the one asked for was found
    kNoRecord = 2,     // no row: end of file, or nothing at or after the sought value
    kNewRecord = 3,    // a new blank record
    kDuplicate = 5,    // a sorted list or a unique key refused a duplicate
    kDataChanged = 7,  // another user changed the record since it was read
};

// The code a status travels as where a read's result is one ErrCode.
constexpr ErrCode StatusCode(ReadStatus s) { return static_cast<ErrCode>(s); }

// The status a read's result carries; none for a failure (or a message code above the statuses).
constexpr std::optional<ReadStatus> StatusOf(ErrCode result) {
    if (result > kStatusLast) return std::nullopt;
    return static_cast<ReadStatus>(result);
}

// Whether a read's result is the status s (never true for a failure).
constexpr bool IsStatus(ErrCode result, ReadStatus s) { return result == StatusCode(s); }

// What a file's last read left: its status, or the failure that ended it (the buffer is then blank).
class ReadOutcome {
public:
    // A file that was never read: no record.
    constexpr ReadOutcome() = default;
    constexpr ReadOutcome(ReadStatus s) : code_(StatusCode(s)) {}  // NOLINT: a status is an outcome
    // A read's result as it came, status or failure.
    static constexpr ReadOutcome Of(ErrCode result) {
        ReadOutcome o;
        o.code_ = result;
        return o;
    }

    constexpr std::optional<ReadStatus> Status() const { return StatusOf(code_); }
    constexpr bool Is(ReadStatus s) const { return IsStatus(code_, s); }
    // The buffer holds a row that was read: the record asked for, or the one found in its place.
    constexpr bool HoldsRow() const { return Is(ReadStatus::kRead) || Is(ReadStatus::kOtherKey); }
    // The result as one code: the number a program sees as the file's status, and the result a
    // caller gives back where it answers with the file's last read.
    constexpr ErrCode Code() const { return code_; }

    friend constexpr bool operator==(ReadOutcome a, ReadOutcome b) { return a.code_ == b.code_; }

private:
    ErrCode code_ = StatusCode(ReadStatus::kNoRecord);
};

}  // namespace rt
