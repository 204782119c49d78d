/*
 * Tests the program-wide client slots: reading an empty one, installing once, and covering one
 * with scoped fakes. The slots outlive a single test, so the tests are kept apart by type: Greeter
 * is installed for good, while Counter is only covered for a scope and so is missing again for
 * whichever test comes next.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/base/Client.h"
#include "platform/base/testing/ScopedClient.h"

using platform::Client;
using platform::ClientRegistry;

namespace {

struct Greeter {
    static constexpr const char* kClientName = "GreeterClient";
    virtual ~Greeter() = default;
    virtual int greet() = 0;
};
struct Counter {
    static constexpr const char* kClientName = "CounterClient";
    virtual ~Counter() = default;
    virtual int count() = 0;
};
// Client<Unread> is never read here, which is why its name must not be listed as missing.
struct Unread {
    static constexpr const char* kClientName = "UnreadClient";
    virtual ~Unread() = default;
};

// One object serves both interfaces, and its value tells which instance answered.
struct Fixed : Greeter, Counter {
    explicit Fixed(int v) : value(v) {}
    int greet() override { return value; }
    int count() override { return value; }
    int value;
};

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TEST(ClientTest, ReadBeforeInstallStopsNamingTheClient) {
    EXPECT_DEATH(Client<Counter>::get(), "client CounterClient read before it was installed");
}

TEST(ClientTest, InstalledOnceReadByEveryCaller_SecondInstallStops) {
    // Enrolled before main because code reads it (a client nobody reads is not asked for);
    // missing until installed.
    EXPECT_TRUE(listed(ClientRegistry::missing(), "GreeterClient"));
    EXPECT_FALSE(listed(ClientRegistry::missing(), "UnreadClient"));
    // Static because it stays installed after this test returns.
    static Fixed first(1);
    Client<Greeter>::install(first);
    EXPECT_EQ(1, Client<Greeter>::get().greet());
    EXPECT_FALSE(listed(ClientRegistry::missing(), "GreeterClient"));
    static Fixed second(2);
    // A death test runs its statement in a child process, so the first client is still in place
    // here afterwards.
    EXPECT_DEATH(Client<Greeter>::install(second), "client GreeterClient installed twice");
    EXPECT_EQ(1, Client<Greeter>::get().greet());
}

TEST(ClientTest, ScopedFakeReplacesAndPutsBack) {
    Fixed fake(7);
    {
        platform::testing::ScopedClient<Counter> scoped(fake);
        EXPECT_EQ(7, Client<Counter>::get().count());
        Fixed inner(8);
        {
            platform::testing::ScopedClient<Counter> nested(inner);
            EXPECT_EQ(8, Client<Counter>::get().count());
        }
        EXPECT_EQ(7, Client<Counter>::get().count());
    }
    // Nothing was installed before the outer fake, so its destructor puts back the empty state.
    EXPECT_FALSE(Client<Counter>::installed());
    EXPECT_TRUE(listed(ClientRegistry::missing(), "CounterClient"));
}
