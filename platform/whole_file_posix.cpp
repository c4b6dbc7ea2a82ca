// Files written whole, on POSIX: a work file beside the target (same folder, so the rename is one
// step on one file system), flushed to the disk before it takes the target's place.
#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "platform/posix_path.h"

namespace rt {
namespace {

constexpr int kMaxLinks = 40;              // as the system's own limit on links in one path
constexpr std::size_t kCopyChunk = 1 << 16;  // bytes moved at a time when an append is added

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path names once the links of its last component are followed; a dangling link names
// the file it would create. Empty (errno ELOOP) for a loop of links.
std::string FollowLinks(std::string path) {
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> to(PATH_MAX + 1);
        ssize_t n = ::readlink(path.c_str(), to.data(), PATH_MAX);
        if (n <= 0) return path;
        std::string next(to.data(), static_cast<std::size_t>(n));
        if (next[0] != '/') {
            std::string folder = FolderOf(path);
            if (!folder.empty()) next = (folder == "/" ? folder : folder + "/") + next;
        }
        path = next;
    }
    errno = ELOOP;
    return std::string();
}

unsigned NewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

bool WriteAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

int PlatformWholeFile::Fail(int error) {
    error_ = error != 0 ? error : EIO;
    Abandon();
    return error_;
}

bool PlatformWholeFile::Open(const std::string& path, bool append) {
    Abandon();
    error_ = 0;
    append_ = append;
    std::string sys = PosixPath(path);
    target_ = FollowLinks(sys);
    if (sys.empty() || target_.empty()) {
        error_ = sys.empty() ? ENOENT : errno;
        return false;
    }
    struct stat st;
    existed_ = ::stat(target_.c_str(), &st) == 0;
    if (existed_ && S_ISDIR(st.st_mode)) {
        error_ = EISDIR;
        return false;
    }
    if (existed_ && !S_ISREG(st.st_mode)) {
        // A device or a pipe has no old content to keep: it is written as it is.
        file_ = std::fopen(target_.c_str(), append ? "ab" : "wb");
        if (!file_) error_ = errno;
        return file_ != nullptr;
    }
    mode_ = existed_ ? static_cast<unsigned>(st.st_mode & 07777) : NewFileMode();
    file_ = PosixCreateWork(FolderOf(target_), NameOf(target_), std::string(), &work_);
    if (!file_) {
        error_ = errno;
        work_.clear();
        return false;
    }
    return true;
}

int PlatformWholeFile::Commit() {
    if (!file_) return error_ != 0 ? error_ : EBADF;
    if (std::fflush(file_) != 0) return Fail(errno);
    if (work_.empty()) {
        int closed = std::fclose(file_);
        file_ = nullptr;
        return closed == 0 ? 0 : Fail(errno);
    }
    int fd = ::fileno(file_);
    if (!append_ || !existed_) {
        // The new file reaches the disk before it takes the old one's name: a machine that stops
        // after the rename finds the whole new file, before it the whole old one.
        if (::fchmod(fd, mode_) != 0 || ::fsync(fd) != 0) return Fail(errno);
        if (std::fclose(file_) != 0) {
            file_ = nullptr;
            return Fail(errno);
        }
        file_ = nullptr;
        if (::rename(work_.c_str(), target_.c_str()) != 0) return Fail(errno);
        PosixWorkEnded(work_);
        work_.clear();
        return 0;
    }
    // Append: the gathered bytes are added after the file's present end; a failure cuts them off.
    int to = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (to < 0) return Fail(errno);
    struct stat st;
    if (::fstat(to, &st) != 0) {
        int e = errno;
        ::close(to);
        return Fail(e);
    }
    off_t length = st.st_size;
    bool ok = ::lseek(fd, 0, SEEK_SET) == 0;
    std::vector<char> chunk(kCopyChunk);
    while (ok) {
        ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = WriteAll(to, chunk.data(), static_cast<std::size_t>(n));
    }
    if (ok) ok = ::fsync(to) == 0;
    int e = ok ? 0 : errno;
    if (!ok && ::ftruncate(to, length) == 0) ::fsync(to);
    if (::close(to) != 0 && ok) {
        e = errno;
        ok = false;
        if (int again = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC); again >= 0) {
            if (::ftruncate(again, length) == 0) ::fsync(again);
            ::close(again);
        }
    }
    if (!ok) return Fail(e);
    Abandon();  // the work file has done its part
    return 0;
}

void PlatformWholeFile::Abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!work_.empty()) {
        ::unlink(work_.c_str());
        PosixWorkEnded(work_);
        work_.clear();
    }
}

}  // namespace rt
