// Which phone platform the module believes it runs on. Several behaviours branch on it (the
// close request, the camera preset, frame rotation, upload file names), so tests must be able
// to choose either branch; the desktop is neither unless told.
#pragma once

namespace platform {

enum class OperatingSystem { other, ios, android };

class PlatformQuery {
public:
    virtual ~PlatformQuery() = default;
    virtual OperatingSystem operatingSystem() const = 0;

    bool isIOS() const { return operatingSystem() == OperatingSystem::ios; }
    bool isAndroid() const { return operatingSystem() == OperatingSystem::android; }
};

// Answers the platform it was given: the desktop's implementation (from the demo's --platform)
// and the tests' double alike.
class FixedPlatform final : public PlatformQuery {
public:
    explicit FixedPlatform(OperatingSystem os = OperatingSystem::other) : _os(os) {}
    OperatingSystem operatingSystem() const override { return _os; }
    void setOperatingSystem(OperatingSystem os) { _os = os; }

private:
    OperatingSystem _os;
};

}  // namespace platform
