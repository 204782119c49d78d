/*
 * Tests that HookSlot hands out copies independent of later changes, and that one thread may set
 * hooks while another reads them.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/base/HookSlot.h"

using platform::HookSlot;

TEST(HookSlotTest, EmptyUntilSetAndReadByCopy) {
    HookSlot<int(int)> slot;
    EXPECT_FALSE(slot);
    EXPECT_FALSE(slot.get());
    slot.set([](int x) { return x * 2; });
    auto first = slot.get();
    slot.set([](int x) { return x + 1; });
    // The copy taken before keeps calling the hook it was taken from.
    EXPECT_EQ(6, first(3));
    EXPECT_EQ(4, slot.get()(3));
    slot.reset();
    EXPECT_FALSE(slot);
}

TEST(HookSlotTest, SetAndReadFromManyThreads) {
    HookSlot<int()> slot([] { return 0; });
    std::thread writer([&] {
        for (int i = 1; i <= 1000; ++i) slot.set([i] { return i; });
    });
    int last = 0;
    for (int i = 0; i < 1000; ++i)
        if (auto hook = slot.get()) last = hook();
    writer.join();
    EXPECT_EQ(1000, slot.get()());
    // Which hooks the loop met depends on timing; only the value read after the join is exact.
    EXPECT_GE(last, 0);
}
