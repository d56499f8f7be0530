/*
 * Makes the module's private temporary folder and keeps a process-wide pointer to the current one.
 * Each PrivateFolder becomes current on construction and remembers the one it replaced; path() and
 * file() read whichever is current, so a folder made inside another's lifetime takes over until it
 * goes. Construction checks the folder's type and permissions before marking it valid.
 */
#include "helpers/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>
#include <utility>

#include "helpers/left_behind_folders.h"

namespace onboarding {
namespace {

PrivateFolder*& currentFolder() {
    static PrivateFolder* folder = nullptr;
    return folder;
}

const QString kNamePrefix = QStringLiteral("onboarding-");

// For process 1234 this gives "<temp>/onboarding-1234-XXXXXX"; QTemporaryDir fills the six Xs,
// which matches the names removeFoldersLeftBehind looks for.
QString folderTemplate() {
    return QDir(QDir::tempPath())
        .filePath(kNamePrefix + QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
}

constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kGroupOrOthers =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

}  // namespace

// The folder becomes current even when making it fails, so path() is then empty rather than
// falling back to the previous folder.
PrivateFolder::PrivateFolder()
    : _dir(folderTemplate()), _previous(std::exchange(currentFolder(), this)) {
    if (!_dir.isValid()) {
        _error = _dir.errorString();
        return;
    }
    // mkdtemp makes the folder 0700 already; said again so that no umask or platform default
    // can leave it open to others.
    if (!QFile::setPermissions(_dir.path(), kOwnerOnly)) {
        _error = QStringLiteral("cannot restrict %1 to its owner").arg(_dir.path());
        return;
    }
    const QFileInfo info(_dir.path());
    if (!info.isDir() || info.isSymLink() || (info.permissions() & kGroupOrOthers)) {
        _error = QStringLiteral("%1 is not a folder of its owner only").arg(_dir.path());
        return;
    }
    _valid = true;
}

PrivateFolder::~PrivateFolder() {
    // QTemporaryDir removes the folder with its files; links inside are removed, never followed.
    if (currentFolder() == this) {
        currentFolder() = _previous;
    }
}

int PrivateFolder::removeFoldersLeftBehind(const QString& parent) {
    return onboarding::removeFoldersLeftBehind(parent, kNamePrefix);
}

QString PrivateFolder::directory() const {
    return _valid ? _dir.path() : QString();
}

QString PrivateFolder::path() {
    const PrivateFolder* folder = currentFolder();
    return folder ? folder->directory() : QString();
}

QString PrivateFolder::file(const QString& fixedName) {
    const QString folder = path();
    // One leading slash is dropped: "/front.jpg" becomes "front.jpg", while "//front.jpg" keeps a
    // slash and is refused below.
    const QString name = fixedName.startsWith(QLatin1Char('/')) ? fixedName.mid(1) : fixedName;
    if (folder.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) ||
        name == QLatin1String(".") || name == QLatin1String("..")) {
        return {};
    }
    return folder + QLatin1Char('/') + name;
}

}  // namespace onboarding
