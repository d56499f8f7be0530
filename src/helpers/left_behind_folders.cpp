#include "helpers/left_behind_folders.h"

#include <QByteArray>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstring>

namespace onboarding {
namespace {

bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The owning process of a folder named `<prefix><pid>-XXXXXX`; 0 for any other name.
pid_t ownerOf(const char* name, const QByteArray& prefix) {
    if (std::strncmp(name, prefix.constData(), static_cast<std::size_t>(prefix.size())) != 0) {
        return 0;
    }
    const char* at = name + prefix.size();
    long long pid = 0;
    int digits = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        pid = pid * 10 + (*at - '0');
        if (++digits > 10 || pid > INT_MAX) {
            return 0;
        }
    }
    if (digits == 0 || pid <= 0 || *at != '-' || std::strlen(at + 1) != 6) {
        return 0;
    }
    for (const char* c = at + 1; *c; ++c) {
        if (!isLetterOrDigit(*c)) {
            return 0;
        }
    }
    return static_cast<pid_t>(pid);
}

bool hasEnded(pid_t pid) {
    // EPERM: a process of another user runs under that number; it may well be ours to leave.
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool isOwnPrivateFolder(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Removes `name` inside the open folder `parent` with everything in it, never following a link:
// each folder is opened without following one, and checked to be the one that was looked at.
bool removeTree(int parent, const char* name, const struct stat& looked, int depth) {
    if (depth > 16) {
        return false;  // deeper than anything a module writes
    }
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_dev != looked.st_dev ||
        opened.st_ino != looked.st_ino) {
        ::close(fd);
        return false;
    }
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return false;
    }
    bool emptied = true;
    while (const dirent* entry = ::readdir(folder)) {
        const char* child = entry->d_name;
        if (std::strcmp(child, ".") == 0 || std::strcmp(child, "..") == 0) {
            continue;
        }
        struct stat info {};
        if (::fstatat(fd, child, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            emptied = false;
        } else if (S_ISDIR(info.st_mode)) {
            emptied = removeTree(fd, child, info, depth + 1) && emptied;
        } else if (::unlinkat(fd, child, 0) != 0) {
            emptied = false;
        }
    }
    ::closedir(folder);
    return emptied && ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

}  // namespace

int removeFoldersLeftBehind(const QString& parent, const QString& prefix) {
    const QByteArray prefixBytes = prefix.toUtf8();
    if (prefixBytes.isEmpty()) {
        return 0;
    }
    DIR* folder = ::opendir(QFile::encodeName(parent).constData());
    if (!folder) {
        return 0;
    }
    const int fd = ::dirfd(folder);
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t owner = ownerOf(entry->d_name, prefixBytes);
        if (owner == 0 || !hasEnded(owner)) {
            continue;
        }
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !isOwnPrivateFolder(info)) {
            continue;
        }
        if (removeTree(fd, entry->d_name, info, 0)) {
            ++removed;
        }
    }
    ::closedir(folder);
    return removed;
}

}  // namespace onboarding
