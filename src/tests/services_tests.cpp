// The services the module gives its screens: the private folder, host calls with a time limit,
// and the address opener the host hands in.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "helpers/host_call.h"
#include "helpers/manual_clock.h"
#include "helpers/platform_services.h"
#include "helpers/private_folder.h"
#include "module_fixture.h"
#include "platform/camera/simulated_camera.h"
#include "platform/url_opener/desktop_url_opener.h"

namespace onboarding {
namespace {

using namespace std::chrono_literals;
using platform::HostAnswer;

// The folder's rights as the file system keeps them.
mode_t rightsOf(const QString& path) {
    // lstat reports on a link itself rather than its target, so a planted link cannot lend a
    // folder its target's rights.
    struct stat info {};
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    // The mask keeps the permission bits together with setuid, setgid and sticky, and drops the
    // file-type bits. This is what lets the result be compared with 0700.
    return info.st_mode & 07777;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // True only if the file opened and every byte was written. A short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // An unreadable or missing file reads as empty, so a "keep" check fails when the file is gone.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PrivateFolder, TwoFoldersAreApartOwnerOnlyAndGoWithTheirFiles) {
    // Something outside that a link planted inside a folder points at: it must survive.
    QTemporaryDir outside;
    const QString target = outside.filePath("keep.txt");
    ASSERT_TRUE(writeFile(target, "keep"));

    QString firstPath, secondPath;
    {
        PrivateFolder first;
        ASSERT_TRUE(first.isValid()) << first.errorString().toStdString();
        firstPath = first.directory();
        // The path is worked out while the first folder is current. It therefore keeps pointing
        // into that folder after the second one takes over.
        const QString firstFront = PrivateFolder::file("/front.jpg");
        {
            PrivateFolder second;
            ASSERT_TRUE(second.isValid()) << second.errorString().toStdString();
            secondPath = second.directory();
            EXPECT_NE(firstPath, secondPath);
            // PrivateFolder::path() follows the most recently made folder that still exists, like
            // a stack.
            EXPECT_EQ(PrivateFolder::path(), secondPath) << "the newest folder is the current one";
            for (const QString& folder : {firstPath, secondPath}) {
                // Both folders sit directly inside the system temporary folder, each readable and
                // writable only by its owner.
                EXPECT_EQ(QFileInfo(folder).absolutePath(),
                          QFileInfo(QDir::tempPath()).absoluteFilePath());
                EXPECT_EQ(rightsOf(folder), 0700u);
            }

            ASSERT_TRUE(writeFile(firstFront, "first"));
            ASSERT_TRUE(writeFile(PrivateFolder::file("/front.jpg"), "second"));
            // This link lives inside the second folder and points at a file outside it. Removing
            // the folder must delete the link without touching the file it points at.
            ASSERT_TRUE(QFile::link(target, PrivateFolder::file("link.jpg")));
        }
        // Destroying a PrivateFolder removes its folder and everything in it.
        EXPECT_FALSE(QFileInfo::exists(secondPath));
        EXPECT_EQ(PrivateFolder::path(), firstPath) << "the folder before comes back";
        EXPECT_EQ(readFile(firstFront), "first") << "the other folder's file overwrote nothing";
    }
    EXPECT_FALSE(QFileInfo::exists(firstPath));
    // With no folder left, path() is empty, and file() gives empty for any name.
    EXPECT_TRUE(PrivateFolder::path().isEmpty());
    EXPECT_TRUE(PrivateFolder::file("/front.jpg").isEmpty());
    EXPECT_EQ(readFile(target), "keep") << "a link inside is removed, not followed";
}

TEST(PrivateFolder, OnlyPlainFileNamesLeadInside) {
    PrivateFolder folder;
    ASSERT_TRUE(folder.isValid());
    // Accepted names map to a file directly inside the folder. One leading slash is allowed and
    // dropped, so "/front.jpg" and "front.jpg" reach the same place.
    const QString inside = folder.directory() + QLatin1Char('/');
    const std::pair<const char*, QString> cases[] = {
        {"/front.jpg", inside + "front.jpg"},
        {"liveness_baked.jpg", inside + "liveness_baked.jpg"},
        {"", {}},
        {"/", {}},
        {"/..", {}},
        {".", {}},
        {"/../front.jpg", {}},
        {"/a/b.jpg", {}},
    };
    for (const auto& [name, expected] : cases) {
        // Anything that is empty, only dots, climbs out or names a subfolder gives an empty
        // string, never a path.
        EXPECT_EQ(PrivateFolder::file(QString::fromUtf8(name)), expected) << name;
    }
}

// A process number that ran and no longer runs.
pid_t endedProcess() {
    const pid_t child = ::fork();
    // _exit in the child skips the parent's exit handlers and buffered output, which the forked
    // copy shares.
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

bool makeFolder(const QString& path, mode_t rights) {
    // mkdir's rights are cut by the umask, so chmod afterwards sets them exactly. Without it, the
    // 0755 case could end up with different rights.
    return ::mkdir(QFile::encodeName(path).constData(), rights) == 0 &&
           ::chmod(QFile::encodeName(path).constData(), rights) == 0;
}

TEST(PrivateFolder, FoldersOfProcessesThatEndedGoAndNothingElseDoes) {
    QTemporaryDir parent;
    QTemporaryDir outside;
    ASSERT_TRUE(parent.isValid() && outside.isValid());
    const QString keep = outside.filePath("keep.txt");
    ASSERT_TRUE(writeFile(keep, "keep"));
    const QString ended = QString::number(endedProcess());
    const QString running = QString::number(::getpid());
    const auto at = [&](const QString& name) { return parent.filePath(name); };

    // Left behind by the ended process: its files, a folder of the camera's, a link to outside.
    const QString leftBehind = at("onboarding-" + ended + "-a1B2c3");
    // This is the only entry that fits every rule: the exact prefix, an ended process's number, a
    // six-character ending of letters and digits, a real folder and owner-only rights.
    ASSERT_TRUE(makeFolder(leftBehind, 0700));
    ASSERT_TRUE(writeFile(leftBehind + "/front.jpg", "front"));
    ASSERT_TRUE(makeFolder(leftBehind + "/videos", 0700));
    ASSERT_TRUE(writeFile(leftBehind + "/videos/liveness.mp4", "video"));
    ASSERT_TRUE(QFile::link(outside.path(), leftBehind + "/videos/outside"));
    ASSERT_TRUE(QFile::link(keep, leftBehind + "/keep.jpg"));

    struct Kept {
        const char* what;
        QString name;
    };
    // Each entry breaks exactly one of those rules. Process 1 is the init process, which runs as
    // long as the system does.
    const Kept kept[] = {
        {"a running process's", "onboarding-" + running + "-a1B2c3"},
        {"the first process's, which always runs", "onboarding-1-a1B2c3"},
        {"open to others", "onboarding-" + ended + "-open00"},
        {"a link named as a folder", "onboarding-" + ended + "-link00"},
        {"a file named as a folder", "onboarding-" + ended + "-file00"},
        {"no process number", "onboarding-a1B2c3"},
        {"another name", "onboarded-" + ended + "-a1B2c3"},
        {"a longer ending", "onboarding-" + ended + "-a1B2c3d"},
        {"another ending", "onboarding-" + ended + "-a1.2c3"},
    };
    for (const Kept& k : kept) {
        const QString path = at(k.name);
        // The "link00" and "file00" names become a link and a plain file. Every other name becomes
        // a real folder holding a file, whose survival is checked below.
        if (k.name.endsWith("link00")) {
            ASSERT_TRUE(QFile::link(outside.path(), path));
        } else if (k.name.endsWith("file00")) {
            ASSERT_TRUE(writeFile(path, "file"));
        } else {
            ASSERT_TRUE(makeFolder(path, k.name.endsWith("open00") ? 0755 : 0700)) << k.what;
            ASSERT_TRUE(writeFile(path + "/front.jpg", "front"));
        }
    }

    // The return value counts removed folders, so exactly one was removed.
    EXPECT_EQ(PrivateFolder::removeFoldersLeftBehind(parent.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(leftBehind));
    EXPECT_EQ(readFile(keep), "keep") << "links inside are removed, not followed";
    for (const Kept& k : kept) {
        // exists() follows links, and the link entry is accepted via isSymLink as well.
        EXPECT_TRUE(QFileInfo(at(k.name)).exists() || QFileInfo(at(k.name)).isSymLink()) << k.what;
        // Only real folders are read, so nothing is read through a link.
        if (QFileInfo(at(k.name)).isDir() && !QFileInfo(at(k.name)).isSymLink()) {
            EXPECT_EQ(readFile(at(k.name) + "/front.jpg"), "front") << k.what;
        }
    }
    // Nothing was deleted or added in the outside folder through the removed links.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files), QStringList{"keep.txt"});
}

TEST_F(ModuleTest, AModuleAtStartRemovesTheFolderOfAnEndedOne) {
    const QString leftBehind =
        QDir(QDir::tempPath()).filePath(QStringLiteral("onboarding-%1-zZ9yY8").arg(endedProcess()));
    ASSERT_TRUE(makeFolder(leftBehind, 0700));
    ASSERT_TRUE(writeFile(leftBehind + "/back.jpg", "back"));
    // Building the module sweeps the temporary folder for leftovers before making its own folder.
    module = std::make_unique<OnboardingModule>(
        OnboardingServices{&bridge, &platformQuery, &cameraService, &urlOpener});
    EXPECT_FALSE(QFileInfo::exists(leftBehind));
    // Its own folder carries its process number, for the module after it.
    EXPECT_TRUE(QFileInfo(PrivateFolder::path())
                    .fileName()
                    .startsWith(QStringLiteral("onboarding-%1-").arg(::getpid())));
    module.reset();
}

TEST_F(ModuleTest, EachModuleHasItsOwnFolderWhereTheCameraWritesToo) {
    platform::SimulatedCameraOptions options;
    options.frameInterval = 10ms;
    platform::SimulatedCameraService camera(options);
    module = std::make_unique<OnboardingModule>(
        OnboardingServices{&bridge, &platformQuery, &camera, &urlOpener});
    const QString first = PrivateFolder::path();
    ASSERT_FALSE(first.isEmpty());
    // The module's folder is created with owner-only rights.
    EXPECT_EQ(rightsOf(first), 0700u);

    auto controller = camera.createController(camera.availableCameras().cameras.front(),
                                              platform::ResolutionPreset::high, false);
    bool opened = false;
    // A status that tests false means the camera opened without error.
    controller->initialize([&](platform::CameraStatus error) { opened = !error; });
    ASSERT_TRUE(test_support::waitUntil([&] { return opened; }));
    std::optional<platform::CameraFileResult> photo;
    controller->takePicture([&](platform::CameraFileResult result) { photo = std::move(result); });
    ASSERT_TRUE(test_support::waitUntil([&] { return photo.has_value(); }));
    ASSERT_FALSE(photo->error) << photo->error->text().toStdString();
    // The photo lands directly in the module's current private folder.
    EXPECT_EQ(QFileInfo(photo->path).absolutePath(), first);
    bool released = false;
    // The controller is released and dropped before the module goes, so no camera file is still
    // being written when the folder is removed.
    controller->release([&] { released = true; });
    ASSERT_TRUE(test_support::waitUntil([&] { return released; }));
    controller.reset();

    module.reset();
    // Destroying the module removes its folder along with the photo in it.
    EXPECT_FALSE(QFileInfo::exists(first)) << "the folder goes with the module, photo and all";
    EXPECT_TRUE(PrivateFolder::path().isEmpty());

    module = std::make_unique<OnboardingModule>(
        OnboardingServices{&bridge, &platformQuery, &camera, &urlOpener});
    EXPECT_FALSE(PrivateFolder::path().isEmpty());
    // A new module gets a fresh folder, not the old path.
    EXPECT_NE(PrivateFolder::path(), first);
    module.reset();
}

// Each test installs a hand-driven clock and a fake host for its own lifetime. The URL opener and
// camera are left empty in the scope, since host calls do not use them.
class HostCallTest : public ::testing::Test {
protected:
    // The answer each call got, in order; "timeout" and the like as their error codes.
    platform::HostReply recorder() {
        // Each call gets the same recorder, so the answers vector holds every answer or failure in
        // arrival order.
        return [this](const HostAnswer& answer) { answers.push_back(answer); };
    }

    ManualClock clock;
    platform::FakeHostBridge bridge;
    platform::FixedPlatform platformQuery;
    PlatformServices::Scope services{{&bridge, &platformQuery, nullptr, nullptr}};
    std::vector<HostAnswer> answers;
};

TEST_F(HostCallTest, AnAnswerWithinTheLimitIsTheAnswer) {
    callHost("close", "close", QStringLiteral("arg"), nullptr, 5000ms, recorder());
    ASSERT_EQ(bridge.calls().size(), 1u);
    EXPECT_EQ(bridge.calls()[0].method, "close");
    EXPECT_EQ(bridge.calls()[0].argument, platform::HostValue(QStringLiteral("arg")));
    // One millisecond short of the limit, nothing has been delivered yet.
    clock.advance(4999ms);
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(bridge.answerNext("close", HostAnswer::success(QStringLiteral("true"))));
    // The answer already came in, so moving well past the limit adds no timeout failure.
    clock.advance(10s);
    EXPECT_EQ(answers, std::vector<HostAnswer>{HostAnswer::success(QStringLiteral("true"))});
    EXPECT_EQ(clock.pendingTimers(), 0) << "the answer ends the limit's timer";
}

TEST_F(HostCallTest, NoAnswerWithinTheLimitFailsOnceAndALateAnswerIsIgnored) {
    callHost("init_channel", "set_config", {}, nullptr, 3000ms, recorder());
    clock.advance(2999ms);
    EXPECT_TRUE(answers.empty());
    // At exactly 3000 ms the limit fails the call with the timeout code.
    clock.advance(1ms);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].isError());
    EXPECT_EQ(answers[0].errorCode(), kHostCallTimeout);
    // The fake still accepts the late answer, but the call has already ended, so the handler never
    // sees it.
    ASSERT_TRUE(bridge.answerNext("init_channel", HostAnswer::success(QStringLiteral("{}"))));
    clock.advance(10s);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(HostCallTest, AnAnswerAtOnceAndAnErrorPassUnchanged) {
    // The auto answer arrives during callHost itself, and its error reaches the handler unchanged.
    bridge.setAutoAnswer("close", HostAnswer::error("PLATFORM", "no handler"));
    callHost("close", "close", {}, nullptr, 1000ms, recorder());
    EXPECT_EQ(answers, std::vector<HostAnswer>{HostAnswer::error("PLATFORM", "no handler")});
    clock.advance(5s);
    // The immediate answer ended the limit, so no timeout follows five seconds later.
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(HostCallTest, AGoneContextHearsNeitherTheAnswerNorTheTimeout) {
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "timed out");
        auto context = std::make_unique<QObject>();
        callHost("close", "close", {}, context.get(), 1000ms, recorder());
        // The context is destroyed before the call ends in either way. In both cases the handler
        // stays silent.
        context.reset();
        if (answered) {
            bridge.answerNext("close", HostAnswer::success());
        }
        clock.advance(2s);
        EXPECT_TRUE(answers.empty());
    }
}

TEST_F(HostCallTest, WithoutALimitTheAnswerMayComeAnyTimeAndAGoneContextFreesTheCall) {
    auto context = std::make_unique<QObject>();
    callHost("close", "close", {}, context.get(), recorder());
    // This overload sets no limit, so no timer is pending and an hour passes with no failure.
    EXPECT_EQ(clock.pendingTimers(), 0);
    clock.advance(std::chrono::hours(1));
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(bridge.answerNext("close", HostAnswer::success(QStringLiteral("true"))));
    EXPECT_EQ(answers, std::vector<HostAnswer>{HostAnswer::success(QStringLiteral("true"))});

    // The token lives only in the handler's capture, so its expiry shows whether the handler was
    // destroyed.
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> held = token;
    callHost(
        "close", "close", {}, context.get(),
        [token = std::move(token), this](const HostAnswer& answer) { answers.push_back(answer); });
    context.reset();
    // This runs pending deleteLater deletions, so anything freed late is gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(held.expired()) << "freed with the context, not only with the bridge";
    // No child objects are left under the bridge, so the whole call is gone, not only its handler.
    EXPECT_TRUE(bridge.findChildren<QObject*>().isEmpty());
    // The fake bridge still accepts this answer, but the freed call never forwards it to the
    // handler.
    ASSERT_TRUE(bridge.answerNext("close", HostAnswer::success(QStringLiteral("true"))));
    EXPECT_EQ(answers.size(), 1u);
}

// What a call holds (here a token in its handler) goes on each of its ends, on the system clock
// as on the test clock: nothing of it may outlive the call, nor wait for the bridge to go.
TEST(HostCallEnds, EachEndFreesWhatTheCallHolds) {
    // These are the four ways a call can end. Each is tried on both the test clock and the system
    // clock.
    enum class End { answered, limitFired, contextGone, bridgeGone };
    for (const bool manualClock : {true, false}) {
        for (const End end : {End::answered, End::limitFired, End::contextGone, End::bridgeGone}) {
            SCOPED_TRACE(::testing::Message()
                         << (manualClock ? "test clock, " : "system clock, ") << int(end));
            // With the optional empty, the system clock is in effect, and the limit runs on real
            // time.
            std::optional<ManualClock> clock;
            if (manualClock) {
                clock.emplace();
            }
            auto bridge = std::make_unique<platform::FakeHostBridge>();
            platform::FixedPlatform platformQuery;
            PlatformServices::Scope services{{bridge.get(), &platformQuery, nullptr, nullptr}};
            auto context = std::make_unique<QObject>();
            auto token = std::make_shared<int>(0);
            std::weak_ptr<int> held = token;
            int answers = 0;
            callHost("init_channel", "init_channel", {}, context.get(),
                     end == End::limitFired ? 1ms : 10s,
                     [token = std::move(token), &answers](const HostAnswer&) { ++answers; });
            ASSERT_FALSE(held.expired());
            switch (end) {
                case End::answered:
                    ASSERT_TRUE(bridge->answerNext("init_channel", HostAnswer::success()));
                    break;
                case End::limitFired:
                    if (clock) {
                        clock->advance(1ms);
                    } else {
                        // On real time, this waits up to five seconds for the 1 ms limit to fire.
                        ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 1; }, 5000));
                    }
                    break;
                case End::contextGone:
                    context.reset();
                    break;
                case End::bridgeGone:
                    bridge.reset();
                    break;
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(held.expired());
            // The handler runs exactly once for an answer or a timeout, and never when the context
            // or the bridge goes first.
            EXPECT_EQ(answers, end == End::answered || end == End::limitFired ? 1 : 0);
            // In the bridge case the bridge no longer exists to inspect.
            if (bridge) {
                EXPECT_TRUE(bridge->findChildren<QObject*>().isEmpty())
                    << "the call itself is gone, not only its handler";
            }
            if (clock) {
                EXPECT_EQ(clock->pendingTimers(), 0);
            }
        }
    }
}

TEST_F(HostCallTest, WithoutAHostTheCallFailsAtOnce) {
    // An inner scope with no services covers the fixture's bridge. The call then fails at once
    // with "unavailable" and never reaches the bridge.
    PlatformServices::Scope none{{}};
    callHost("close", "close", {}, nullptr, 1000ms, recorder());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].errorCode(), "unavailable");
    EXPECT_TRUE(bridge.calls().empty());
}

TEST(DesktopUrlOpener, OnlyWebAddressesCanBeOpened) {
    platform::DesktopUrlOpener opener;
    const std::pair<const char*, bool> cases[] = {
        {"https://www.bank.example/terms.pdf", true},
        {"http://www.bank.example/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:help@bank.example", false},
        {"https://", false},
        {"terms.pdf", false},
        {"", false},
    };
    for (const auto& [address, openable] : cases) {
        // Only http and https addresses that carry a host can be opened. Other schemes, an address
        // without a host, a bare file name and empty input are all refused.
        EXPECT_EQ(opener.canOpen(QUrl(QString::fromUtf8(address))), openable) << address;
    }
}

}  // namespace
}  // namespace onboarding
