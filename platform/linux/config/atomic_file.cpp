/*
 * Replaces, removes and reads files so that a reader sees either the old content or the new, never
 * a torn file. New content goes to a hidden temporary in the same folder, is flushed, and is then
 * renamed over the target; the folder is flushed afterwards so the rename itself is durable. Each
 * temporary carries its writer's process id, so every replace or remove first deletes the
 * leftovers of writers that no longer run. Failures throw std::system_error with the errno and the
 * path, while a missing file is answered with false.
 */
#include "atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace linux_config {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw std::system_error(error, std::generic_category(), what + " " + path);
}

// For example, "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Owns a file descriptor.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now, answering the error close reported (0 when none).
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

void SyncFolder(const std::string& folder) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) Fail("cannot open the folder", folder, errno);
    // EINVAL is let through, since some file systems cannot fsync a folder.
    if (::fsync(dir.get()) != 0 && errno != EINVAL) Fail("cannot flush the folder", folder, errno);
}

// Temporaries are named ".<name>.<pid>.XXXXXX": hidden, never taken for the file itself,
// and a dead writer's leftovers are known by its process id.
std::string TemporaryPrefix(const std::string& name) { return "." + name + "."; }

void RemoveDeadWritersTemporaries(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::string prefix = TemporaryPrefix(name);
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string file = entry->d_name;
        if (file.compare(0, prefix.size(), prefix) != 0) continue;
        char* end = nullptr;
        const long pid = std::strtol(file.c_str() + prefix.size(), &end, 10);
        // For example, prefix ".x." with ".x.1234.ab12Cd" reads pid 1234, stops at the '.', and
        // finds six characters after it. Names without a positive number there, or with a
        // different suffix, are left alone.
        if (pid <= 0 || *end != '.' || std::string(end + 1).size() != 6) continue;
        // A writer that still runs may be between its write and its rename.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) stale.push_back(file);
    }
    ::closedir(dir);
    // Unlink failures are ignored; a leftover only costs space.
    for (const std::string& file : stale) ::unlink((folder + "/" + file).c_str());
}

}  // namespace

void ReplaceFileAtomically(const std::string& path, const std::string& content, mode_t mode) {
    const std::string folder = FolderOf(path);
    const std::string name = NameOf(path);
    RemoveDeadWritersTemporaries(folder, name);

    // The temporary sits in the target's own folder so the rename stays within one file system.
    // mkostemp replaces the six X's in place.
    std::string temporary = folder + "/" + TemporaryPrefix(name) + std::to_string(::getpid()) + ".XXXXXX";
    Fd file(::mkostemp(&temporary[0], O_CLOEXEC));
    if (file.get() < 0) Fail("cannot create a temporary file beside", path, errno);
    try {
        // The mode is set explicitly because mkostemp creates the file with mode 0600.
        if (::fchmod(file.get(), mode) != 0) Fail("cannot set the mode of", temporary, errno);
        std::size_t done = 0;
        while (done < content.size()) {
            const ssize_t n = ::write(file.get(), content.data() + done, content.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                Fail("cannot write", temporary, errno);
            }
            done += static_cast<std::size_t>(n);
        }
        if (::fsync(file.get()) != 0) Fail("cannot flush", temporary, errno);
        // close can report a write error that write() did not, so it is checked before the rename.
        if (const int error = file.Close()) Fail("cannot close", temporary, error);
        // Readers see the old file up to this step and the whole new one after it.
        if (::rename(temporary.c_str(), path.c_str()) != 0) Fail("cannot replace", path, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // If this throws, the file has already been replaced; only its durability is in doubt.
    SyncFolder(folder);
}

// Only a path that is itself a symlink is resolved, to its full real path. Otherwise, or when
// realpath fails (for instance on a dangling link), the path comes back unchanged.
std::string FollowLinks(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

// Answers false when there was no file to remove; other unlink failures throw.
bool RemoveFileDurably(const std::string& path) {
    RemoveDeadWritersTemporaries(FolderOf(path), NameOf(path));
    if (::unlink(path.c_str()) != 0) {
        if (errno == ENOENT) return false;
        Fail("cannot remove", path, errno);
    }
    SyncFolder(FolderOf(path));
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) return false;
        Fail("cannot open", path, errno);
    }
    content.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("cannot read", path, errno);
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

void MakeFolders(const std::string& path) {
    std::size_t at = 0;
    while (at != std::string::npos) {
        // The search starts at 1, so a leading '/' makes no empty part. For "/a/b" the parts are
        // "/a" and then, at npos, "/a/b".
        at = path.find('/', at + 1);
        const std::string part = path.substr(0, at);
        if (part.empty()) continue;
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) Fail("cannot create the folder", part, errno);
    }
    struct stat info {};
    // EEXIST above also covers a file with that name, so the final path is checked to be a folder.
    if (::stat(path.c_str(), &info) != 0) Fail("cannot create the folder", path, errno);
    if (!S_ISDIR(info.st_mode)) Fail("not a folder:", path, ENOTDIR);
}

}  // namespace linux_config
