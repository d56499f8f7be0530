// When the demo's --screenshots pictures are taken, on a running module offscreen: a page once
// its load has ended, each dialog once, named after the page under it, and no toast.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "app/loading_overlay.h"
#include "components/ekyc_alert_dialog.h"
#include "demo/screenshot_writer.h"
#include "demo/settled_screenshots.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "step_four/components/ekyc_step_four_load_failure.h"
#include "success/ekyc_success.h"
#include "test_support/road/module_queries.h"
#include "tests/module_fixture.h"

namespace onboarding {
namespace {

class SettledScreenshotsTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        start();
        openStepOne();
        writer = std::make_unique<demo::ScreenshotWriter>(folder.path());
        pictures = std::make_unique<demo::SettledScreenshots>(*writer, module->view(), navigator());
    }
    void TearDown() override {
        pictures.reset();
        ModuleTest::TearDown();
    }

    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }
    // Long enough for a few looks of the pictures' poll; what must not come has not come then.
    static void lookAWhile() { QTest::qWait(400); }
    void showPage(const QString& name) {
        NavigatorHelper::pushNamed(top(), name);
        test_support::settle();
        // No service answers here: a page's failed load may put its toast over it.
        ASSERT_EQ(testing::topPageName(), name);
    }

    QTemporaryDir folder;
    std::unique_ptr<demo::ScreenshotWriter> writer;
    std::unique_ptr<demo::SettledScreenshots> pictures;
};

TEST_F(SettledScreenshotsTest, APageIsTakenOnceSettledAndEachDialogOnceOverIt) {
    LoadingOverlay* overlay = LoadingOverlay::of(top());
    ASSERT_TRUE(overlay);

    // A page that leaves before its load ends has no picture.
    showPage(QStringLiteral("/step_three"));
    overlay->showOverlay();
    pictures->pageShown(QStringLiteral("/step_three"));
    lookAWhile();
    EXPECT_TRUE(files().isEmpty());
    overlay->hideOverlay();
    navigator()->pop();
    test_support::settle();

    // Taken once the veil is gone, not before.
    showPage(QStringLiteral("/step_two"));
    overlay->showOverlay();
    pictures->pageShown(QStringLiteral("/step_two"));
    lookAWhile();
    EXPECT_TRUE(files().isEmpty());
    overlay->hideOverlay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files().isEmpty(); }, 10000));
    EXPECT_EQ(files(), QStringList{"001_step_two.png"});

    // A dialog over it, once however often it opens; a toast is no dialog.
    for (int opened = 0; opened < 2; ++opened) {
        EKycAlertDialog::open(top(), QStringLiteral("alert_fee"), QStringLiteral("B"),
                              {{QStringLiteral("Đồng ý"), {}}});
        test_support::settle();
        if (opened == 0) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return files().size() == 2; }, 10000));
        }
        EXPECT_TRUE(module->handleBackAction());
        test_support::settle();
    }
    ToastHelper::show(top(), QStringLiteral("Đã lưu"));
    lookAWhile();
    EXPECT_EQ(files(), (QStringList{"001_step_two.png", "002_step_two-alert_fee.png"}));
    EXPECT_EQ(QImage(QDir(folder.path()).filePath(files().last())).size(), module->view()->size());
}

// Opened without a session, these pages show why they have nothing at once: their picture then,
// not after the time a page still loading is given.
TEST_F(SettledScreenshotsTest, APageWhoseLoadEndedInFailureIsTakenAsItShowsWhy) {
    // Well under the time a page still loading is given (15 s).
    constexpr int kAtOnceMs = 5000;
    const struct {
        const char* route;
        QString shown;
        const char* file;
    } pages[] = {
        {"/step_four_point_one", EKycStepFourLoadFailure::kMessage, "001_step_four_point_one.png"},
        {"/step_four_point_two", EKycStepFourLoadFailure::kMessage, "002_step_four_point_two.png"},
        {"/success_page", EKycSuccess::kNoRecordMessage, "003_success_page.png"},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.route);
        const QString name = QString::fromLatin1(page.route);
        showPage(name);
        pictures->pageShown(name);
        ASSERT_TRUE(QTest::qWaitFor([&] { return files().contains(page.file); }, kAtOnceMs));
        EXPECT_TRUE(test_support::showsText(testing::topPage(), page.shown));
        NavigatorHelper::popUntil(testing::topPage(), QStringLiteral("/step_one"));
        test_support::settle();
    }
}

// A host's settings replace the waiting screen as soon as the call queued behind it runs: the
// replaced page gets no picture of the next one under its name.
TEST_F(SettledScreenshotsTest, APageReplacedByACallQueuedBehindItIsNotTakenShowingTheNext) {
    showPage(QStringLiteral("/step_two"));
    pictures->pageShown(QStringLiteral("/step_two"));
    QTimer::singleShot(0, top(), [this] {
        NavigatorHelper::pushNamed(top(), QStringLiteral("/step_three"));
        pictures->pageShown(QStringLiteral("/step_three"));
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files().isEmpty(); }, 10000));
    lookAWhile();
    EXPECT_EQ(files().join(QLatin1Char(' ')).toStdString(), "001_step_three.png");
}

// A host that closes the module's view (a dismiss request) sees nothing of the page on top: it
// gets its picture once the view shows again, not a picture of the empty window.
TEST_F(SettledScreenshotsTest, APageIsTakenOnlyWhileTheModulesViewShowsIt) {
    module->view()->hide();
    showPage(QStringLiteral("/step_two"));
    pictures->pageShown(QStringLiteral("/step_two"));
    lookAWhile();
    EXPECT_TRUE(files().isEmpty());
    module->view()->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files().isEmpty(); }, 10000));
    EXPECT_EQ(files().join(QLatin1Char(' ')).toStdString(), "001_step_two.png");
}

}  // namespace
}  // namespace onboarding
