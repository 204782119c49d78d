/*
 * Checks who hears a posted notification, in what order, and how registrations end: by observer,
 * by token, or by the death of a shared observer. Each test has its own center, so counts start at
 * zero. Plain int variables serve as observers and senders because only their addresses are used
 * as identities. The last two concerns are registrations changed from inside a callback and from
 * other threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/NotificationCenter.h"

using platform::Notification;
using platform::NotificationCenter;
using platform::Value;

TEST(NotificationCenter, DeliversByNameAndSender) {
    NotificationCenter c;
    int senderA = 0, senderB = 0;
    std::vector<std::string> heard;
    int observer = 0;
    c.addObserver(&observer, "N_X", nullptr, [&](const Notification& n) { heard.push_back("any:" + n.name); });
    c.addObserver(&observer, "N_X", &senderA,
                  [&](const Notification& n) { heard.push_back("a:" + n.userInfo["KEY_V"].stringValue()); });
    c.addObserver(&observer, "", nullptr, [&](const Notification& n) { heard.push_back("all:" + n.name); });
    c.post("N_X", &senderA, Value::Dictionary{{"KEY_V", "1"}});
    c.post("N_X", &senderB);
    c.post("N_Y");
    // Delivery follows registration order. The first post reaches all three callbacks, the second
    // skips the one bound to senderA, and "N_Y" reaches only the last.
    EXPECT_EQ((std::vector<std::string>{"any:N_X", "a:1", "all:N_X", "any:N_X", "all:N_X", "all:N_Y"}), heard);
}

TEST(NotificationCenter, RemovesAllOfAnObserversRegistrations) {
    NotificationCenter c;
    int a = 0, b = 0, calls = 0;
    c.addObserver(&a, "N_1", nullptr, [&](const Notification&) { ++calls; });
    c.addObserver(&a, "N_2", nullptr, [&](const Notification&) { ++calls; });
    // Adding 10 instead of 1 shows who was called: a total of 10 means b heard once and a not at
    // all.
    auto token = c.addObserver(&b, "N_1", nullptr, [&](const Notification&) { calls += 10; });
    c.removeObserver(&a);
    c.post("N_1");
    c.post("N_2");
    EXPECT_EQ(10, calls);
    c.removeObserverToken(token);
    EXPECT_EQ(0u, c.observerCount());
}

TEST(NotificationCenter, ObserversMayChangeRegistrationsDuringDelivery) {
    NotificationCenter c;
    int first = 0, second = 0, late = 0;
    std::vector<std::string> calls;
    // Runs in the middle of a post, so the center must tolerate its list changing while it
    // delivers. Removals take effect at once, but an observer added here waits for the next post.
    c.addObserver(&first, "N", nullptr, [&](const Notification&) {
        calls.push_back("first");
        c.removeObserver(&second);  // not called afterwards in this post
        c.addObserver(&late, "N", nullptr, [&](const Notification&) { calls.push_back("late"); });
        c.removeObserver(&first);  // removing itself is fine
    });
    c.addObserver(&second, "N", nullptr, [&](const Notification&) { calls.push_back("second"); });
    c.post("N");
    EXPECT_EQ(std::vector<std::string>{"first"}, calls);
    c.post("N");
    // The second post adds only "late", as both original observers are gone.
    EXPECT_EQ((std::vector<std::string>{"first", "late"}), calls);
}

TEST(NotificationCenter, SharedObserversLapseWhenDestroyed) {
    NotificationCenter c;
    struct Page {
        int count = 0;
    };
    auto page = std::make_shared<Page>();
    // The callback receives the page as an argument. Capturing the shared pointer instead would
    // keep the page alive, and the registration would never lapse.
    c.addObserver<Page>(page, "N", nullptr, [](Page& p, const Notification&) { ++p.count; });
    c.post("N");
    EXPECT_EQ(1, page->count);
    // This was the only owning reference, so the page is destroyed here; the next post must not
    // touch it.
    page.reset();
    c.post("N");
    EXPECT_EQ(0u, c.observerCount());
}

TEST(NotificationCenter, PostsFromManyThreadsWhileRegistrationsChange) {
    NotificationCenter c;
    std::atomic<int> heard{0};
    int stable = 0;
    c.addObserver(&stable, "N", nullptr, [&](const Notification&) { ++heard; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&c, t] {
            // Each thread has its own variable and so its own identity; removing it cannot disturb
            // the stable observer or the other thread.
            int mine = 0;
            for (int i = 0; i < 200; ++i) {
                if (t % 2 == 0) {
                    c.post("N");
                } else {
                    c.addObserver(&mine, "N", nullptr, [](const Notification&) {});
                    c.removeObserver(&mine);
                }
            }
        });
    }
    // All threads must finish before the totals are read and before the center they refer to goes
    // out of scope.
    for (auto& th : threads) th.join();
    // Threads 0 and 2 post 200 times each, so exactly 400 means no delivery was lost or doubled
    // amid the changes.
    EXPECT_EQ(400, heard.load());
    EXPECT_EQ(1u, c.observerCount());
}
