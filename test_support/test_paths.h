// Where tests find what lies outside their own folder.
#pragma once

#include <QString>

namespace test_support {

// The build's asset folder (models, pictures), as the build lays it out.
inline QString assetDir() {
    return QStringLiteral(ONBOARDING_BINARY_DIR "/assets");
}
// The project's shared folder beside the repository (fixtures, models).
inline QString sharedDir() {
    return QStringLiteral(ONBOARDING_SOURCE_DIR "/../shared");
}
inline QString fixture(const QString& name) {
    return sharedDir() + "/fixtures/" + name;
}

}  // namespace test_support
