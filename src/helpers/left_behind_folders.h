// Folders that a module made for itself and that outlived the process owning them (a process
// killed outright never removes its own): a module at start removes them.
//
// Only this module's folders go: directories named `<prefix><pid>-<six letters or digits>`,
// owned by this user, open to nobody else, whose process no longer runs. A link named so is
// left alone; links inside are removed, never followed.
#pragma once

#include <QString>

namespace onboarding {

// Removes those folders directly inside `parent`; returns how many went.
int removeFoldersLeftBehind(const QString& parent, const QString& prefix);

}  // namespace onboarding
