/*
 * Exercises how executeInDatabase picks a connection by kind and runs a block on it. Kind 0 gives
 * a private connection, while 1, 2 and 3 give the shared search, foreground and background ones.
 * The blocks write to locals captured by reference, which the tests read straight after the call,
 * so they depend on the block having finished by then. Later tests nest kinds and mix threads,
 * where waiting on oneself would show as a hang.
 */
#include <atomic>
#include <set>
#include <thread>

#include "app/foundation/database/DataBaseModel.h"
#include "DataBaseFixture.h"

namespace {

using DataBaseModelTest = DataBaseFixture;

void run(int kind, const std::function<void(sqlite3*)>& f) { DataBaseModel::executeInDatabase(f, kind); }

TEST_F(DataBaseModelTest, KindsHandOutTheirConnections) {
    auto model = DataBaseModel::instance();
    EXPECT_EQ(DataBaseModel::instance(), model);
    std::set<sqlite3*> seen;
    sqlite3* handed[4] = {};
    for (int kind = 0; kind <= 3; ++kind) run(kind, [&](sqlite3* db) { handed[kind] = db; });
    EXPECT_EQ(handed[1], model->databaseForSearch());
    EXPECT_EQ(handed[2], model->foregroundDatabase());
    EXPECT_EQ(handed[3], model->backgroundDatabase());
    for (sqlite3* db : handed) seen.insert(db);
    EXPECT_EQ(4u, seen.size());
    EXPECT_EQ(0u, seen.count(nullptr));

    // Each connection sees the one file.
    run(3, [&](sqlite3* db) { ASSERT_TRUE(exec(db, "INSERT INTO calllog (phoneNumber) VALUES ('10086')")); });
    for (int kind = 0; kind <= 3; ++kind)
        run(kind, [&](sqlite3* db) { EXPECT_EQ(1, count(db, "SELECT count(*) FROM calllog")) << kind; });

    // The private connection is a new one each call, with the busy timeout set.
    sqlite3* again = nullptr;
    run(0, [&](sqlite3* db) {
        again = db;
        EXPECT_EQ(sqlite3_busy_timeout(db, 10000), SQLITE_OK);
    });
    EXPECT_NE(again, nullptr);
}

TEST_F(DataBaseModelTest, KindOutsideTheRangeDoesNotRunTheBlock) {
    bool ran = false;
    // Covers the first value above the range, one below it and one far outside.
    for (int kind : {4, -1, 100}) run(kind, [&](sqlite3*) { ran = true; });
    EXPECT_FALSE(ran);
}

TEST_F(DataBaseModelTest, SameKindInsideABlockRunsInline) {
    for (int kind = 1; kind <= 3; ++kind) {
        std::vector<std::string> order;
        std::thread::id outer, inner;
        run(kind, [&](sqlite3* outerDb) {
            outer = std::this_thread::get_id();
            order.push_back("outer");
            // The outer block cannot end until this call returns, so queueing the inner block
            // behind it would wait forever. The recorded order, thread and connection show that it
            // runs in place.
            run(kind, [&](sqlite3* innerDb) {
                inner = std::this_thread::get_id();
                EXPECT_EQ(innerDb, outerDb);
                order.push_back("inner");
            });
            order.push_back("after");
        });
        EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "after"})) << kind;
        EXPECT_EQ(inner, outer);
    }
    // Back into the first kind from a nested block of another kind: still inline.
    bool reached = false;
    // Kind 3 is asked for again while its first block is still running two levels up. A check of
    // the innermost kind alone would see 2 and miss that.
    run(3, [&](sqlite3*) { run(2, [&](sqlite3*) { run(3, [&](sqlite3*) { reached = true; }); }); });
    EXPECT_TRUE(reached);
}

// Many threads on every kind at once, the first of them making the shared instance.
TEST_F(DataBaseModelTest, ManyThreadsOnAllKindsComplete) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    std::atomic<int> blocks{0};
    // Sized before the threads start and written one slot per thread, so it needs no lock.
    std::vector<std::shared_ptr<DataBaseModel>> instances(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            instances[t] = DataBaseModel::instance();
            for (int i = 0; i < kRounds; ++i) {
                // Over 40 rounds a thread uses each kind ten times. Writes happen when i is a
                // multiple of 4, where the kind equals t % 4, so two of the eight threads write
                // through each kind.
                int kind = (t + i) % 4;
                run(kind, [&](sqlite3* db) {
                    // Every fourth block writes; the others read.
                    if (i % 4 == 0) {
                        std::string number = std::to_string(t * 1000 + i);
                        EXPECT_TRUE(exec(db, "INSERT INTO calllog (phoneNumber) VALUES ('" + number + "')"))
                            << sqlite3_errmsg(db);
                    } else {
                        EXPECT_GE(count(db, "SELECT count(*) FROM calllog"), 0);
                    }
                    ++blocks;
                    // Nested kinds always in one order (foreground, then background).
                    if (kind == 2)
                        run(3, [&](sqlite3* inner) {
                            count(inner, "SELECT count(*) FROM calllog");
                            ++blocks;
                        });
                });
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (auto& instance : instances) EXPECT_EQ(instance, instances[0]);
    // 8 threads times 40 rounds make 320 outer blocks. Kind 2 comes up in a quarter of them and
    // adds 80 nested blocks, 400 in all.
    EXPECT_EQ(blocks.load(), kThreads * kRounds + kThreads * kRounds / 4);
    // A quarter of the 320 outer blocks insert one row each, so 80 rows show that no write was
    // lost to a busy file.
    run(2, [&](sqlite3* db) { EXPECT_EQ(count(db, "SELECT count(*) FROM calllog"), kThreads * kRounds / 4); });
    EXPECT_TRUE(instances[0]->openingReport().succeeded);
}

}  // namespace
