// The process ends while a worker is still opening data.sqlite (a call's record stored
// on a background queue as the application quits): the worker finishes with the true
// upgrade statements, whatever exit has already destroyed.
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "app/foundation/database/DataBaseModel.h"
#include "DataBaseFixture.h"
#include "FaultyVfs.h"

namespace {

// Everything the exit handler uses outlives the statics that exit destroys.
struct ExitScene {
    std::mutex mutex;
    std::condition_variable changed;
    bool writerHeld = false;
    bool released = false;
    std::string path;
    std::thread worker;
};
ExitScene* gScene = nullptr;

// Registered before the worker starts: exit runs it after the statics the worker made
// are gone, as a detached worker meets them when the process ends under it.
void releaseWorkerAtExit() {
    {
        std::lock_guard<std::mutex> lock(gScene->mutex);
        gScene->released = true;
    }
    gScene->changed.notify_all();
    gScene->worker.join();
    sqlite3* db = nullptr;
    int version = -1;
    if (sqlite3_open_v2(gScene->path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    if (version != DataBaseModel::kCurrentVersion) _exit(3);
}

void exitWhileAWorkerOpensTheDatabase(const std::string& path) {
    gScene = new ExitScene();
    gScene->path = path;
    auto* vfs = new FaultyVfs();  // the worker's connections use it until the end
    vfs->setBeforeFirstWriteLock([] {
        std::unique_lock<std::mutex> lock(gScene->mutex);
        gScene->writerHeld = true;
        gScene->changed.notify_all();
        gScene->changed.wait(lock, [] { return gScene->released; });
    });
    std::atexit(releaseWorkerAtExit);
    gScene->worker =
        std::thread([] { DataBaseModel::executeInDatabase([](sqlite3*) {}, DataBaseModel::kBackgroundDatabase); });
    {
        std::unique_lock<std::mutex> lock(gScene->mutex);
        gScene->changed.wait(lock, [] { return gScene->writerHeld; });
    }
    std::exit(0);
}

using DataBaseExitTest = DataBaseFixture;

TEST_F(DataBaseExitTest, AWorkerOpeningTheFileAsTheProcessEndsRunsTheTrueUpgrade) {
    // A process of its own, so that the opening statics are first made by the worker.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWhileAWorkerOpensTheDatabase(DataBaseModel::databasePath()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
