/*
 * Checks two parts of the Qt glue. QtDispatcher must run a task posted from another thread on the
 * thread running the Qt event loop. FolderAssetLoader must serve files under its folder, while
 * refusing missing names, paths that climb out through .., and absolute paths.
 */
#include <gtest/gtest.h>

#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "verification_engine/src/callback/qt_dispatcher.h"
#include "verification_engine/src/utils/asset_loader.h"

namespace verification_engine {
namespace {

TEST(QtDispatcher, RunsTasksPostedFromAWorkerOnTheLoopThread) {
    int argc = 1;
    char name[] = "engine";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QtDispatcher dispatcher;
    std::thread::id ranOn;
    std::thread worker([&] {
        dispatcher.post([&] {
            ranOn = std::this_thread::get_id();
            QCoreApplication::quit();
        });
    });
    // exec returns only after the posted task calls quit, so ranOn is set before the join and the
    // comparison.
    app.exec();
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(FolderAssetLoader, ReadsAssetsInsideItsFolderOnly) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("assets/models");
    QFile model(dir.filePath("assets/models/m.tflite"));
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    model.write("bytes");
    model.close();
    QFile secret(dir.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();

    // The loader's folder is the assets directory itself, and the names passed to it carry the
    // assets/ prefix.
    FolderAssetLoader loader(dir.filePath("assets"));
    EXPECT_EQ(loader.loadAsset("assets/models/m.tflite"), QByteArray("bytes"));
    EXPECT_THROW(loader.loadAsset("assets/models/missing.tflite"), std::runtime_error);
    // secret.txt exists beside the folder, so these throws come from the path leading outside it,
    // not from a missing file.
    EXPECT_THROW(loader.loadAsset("assets/../secret.txt"), std::runtime_error);
    EXPECT_THROW(loader.loadAsset("assets/models/../../secret.txt"), std::runtime_error);
    EXPECT_THROW(loader.loadAsset(dir.filePath("secret.txt")), std::runtime_error);
}

}  // namespace
}  // namespace verification_engine
