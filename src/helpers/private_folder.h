// The module's own folder for the pictures and videos it writes under fixed names ("/front.jpg",
// "/liveness.jpg", …) and for the camera's stills and recordings.
//
// A fixed name in the shared temporary folder could be overwritten by another module or test
// program, or planted beforehand as a link to somewhere else. So each module makes a new folder
// inside the system's temporary folder, readable and writable by its owner only (0700), and
// removes it with everything in it when it goes. The folder's name carries the process number
// ("onboarding-<pid>-XXXXXX"): a process killed outright leaves its folder behind, and the next
// module removes the folders whose process no longer runs.
//
// `OnboardingModule` makes one at start; module code asks `PrivateFolder::path()` or
// `PrivateFolder::file("/front.jpg")`. A test without a module makes one on the stack: it is the
// current folder while it lives, and the folder current before comes back when it goes.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace onboarding {

class PrivateFolder {
public:
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // False when the folder could not be made; errorString() says why and path() is empty.
    bool isValid() const { return _valid; }
    QString errorString() const { return _error; }
    // This folder's absolute path, empty when it could not be made.
    QString directory() const;

    // Removes the folders of this kind in `parent` that processes no longer running left
    // behind (see helpers/left_behind_folders.h); how many went.
    static int removeFoldersLeftBehind(const QString& parent);

    // The current folder's absolute path; empty when there is none.
    static QString path();
    // The absolute path of a fixed file name inside the current folder ("/front.jpg" or
    // "front.jpg"); empty when there is no folder or the name is not one plain file name.
    static QString file(const QString& fixedName);

private:
    QTemporaryDir _dir;
    bool _valid = false;
    QString _error;
    PrivateFolder* _previous = nullptr;
};

}  // namespace onboarding
