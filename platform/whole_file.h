// A file written whole (an export, a vCard file): the old content stays in place, untouched, until the
// new content is complete. Replacing writes a fresh work file beside the file and renames it over
// the file at the end; appending gathers the new bytes in a work file beside it and adds them at the
// end, cutting the file back to its old length when that fails. A run that fails, is cancelled or is
// killed leaves the file exactly as it was; its work file is removed (a killed run's by the next run
// that works in that folder). Paths are runtime paths, as in process.h.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace rt {

class PlatformWholeFile {
public:
    PlatformWholeFile() = default;
    ~PlatformWholeFile() { Abandon(); }
    PlatformWholeFile(const PlatformWholeFile&) = delete;
    PlatformWholeFile& operator=(const PlatformWholeFile&) = delete;

    // Opens path for writing as the user named it: a symbolic link is followed to the file it names,
    // which is the one replaced or extended. A name of something other than a regular file (a device
    // such as /dev/null, a pipe) is written in place. The new file takes the old one's mode, or 0666
    // narrowed by the umask. false, with error() set, when it cannot be opened.
    bool Open(const std::string& path, bool append);
    // The stream the new bytes go to (null when not open).
    std::FILE* stream() const { return file_; }
    // Puts the new content in the file's place: 0, or the system's error number (the file then holds
    // what it held before).
    int Commit();
    // Drops the new content: the file holds what it held before. Closing without Commit does this.
    void Abandon();
    // The system's error number of the last failure.
    int error() const { return error_; }

private:
    int Fail(int error);
    std::FILE* file_ = nullptr;
    std::string target_;  // the file replaced or extended (system path, links resolved)
    std::string work_;    // the work file beside it (system path); empty when written in place
    bool append_ = false;
    bool existed_ = false;
    unsigned mode_ = 0;
    int error_ = 0;
};

}  // namespace rt
