/*
 * Checks what Option keeps of the SIM and network operator records, the roaming flag and the
 * instance behind its holder. Tests on the fixture write to the shared testing::options() and
 * count on OptionsReset to begin with empty records, while the fresh suite leaves that state
 * alone. A record goes in as ISO code, area code and operator code and is compared in its stored
 * form, with the country derived and the trunk prefix removed. The last test sets readers against
 * a writer on the shared instance.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "RuleTestSupport.h"
#include "tallis/number/Option.h"

namespace tallis {
namespace {

using EngineOptionTest = testing::OptionsReset;

TEST(EngineOptionFreshTest, NewInstanceIsEmptyWithModeOne) {
    Option fresh;
    EXPECT_EQ(fresh.getSimOperatorInfo(), OperatorInfo{});
    EXPECT_EQ(fresh.getNetworkOperatorInfo(), OperatorInfo{});
    EXPECT_EQ(0, fresh.getRoaming());
    EXPECT_EQ(1, fresh.getSimMode());
}

TEST(EngineOptionFreshTest, ProcessInstanceIsReachedThroughOneHolder) {
    OptionHolder* holder = Option::getInstance();
    // Fatal on null, because the lines below dereference the holder.
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder, Option::getInstance());
    EXPECT_NE(holder->getInstancePointer(), nullptr);
    EXPECT_EQ(holder->getInstancePointer(), Option::getInstance()->getInstancePointer());
}

TEST(EngineOptionFreshTest, RoamingSwitchOfModeOneOnly) {
    Option o;
    o.setRoaming(true);
    EXPECT_EQ(1, o.getRoaming());
    o.setRoaming(false);
    EXPECT_EQ(0, o.getRoaming());
}

TEST_F(EngineOptionTest, StoreDerivesCountryAndStripsTrunkPrefix) {
    struct Case {
        const char* operatorCode;
        const char* areaCode;
        OperatorInfo stored;
    } cases[] = {
        {"46000", "010", {"CN", "10", "46000"}},
        {"46000", "10", {"CN", "10", "46000"}},
        {"46000", "0", {"CN", "", "46000"}},
        {"46001", "", {"CN", "", "46001"}},
        {"310260", "1415", {"US", "415", "310260"}},  // US trunk prefix "1"
        {"45400", "0852", {"HK", "0852", "45400"}},   // empty trunk prefix strips nothing
        {"20404", "020", {"NL", "20", "20404"}},
        {"31200", "010", {"CN", "10", "31200"}},  // MCC outside the table: China
        {"", "", {"CN", "", ""}},
    };
    // Every row writes to the same Option, so a store must replace the whole record: the third row
    // has to end with an empty area code although the row before left "10".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operatorCode);
        // The caller's ISO code is ignored.
        testing::options().setSimOperatorInfo(OperatorInfo{"XX", c.areaCode, c.operatorCode});
        EXPECT_EQ(testing::options().getSimOperatorInfo(), c.stored);
    }
}

TEST_F(EngineOptionTest, SimAndNetworkRecordsAreSeparate) {
    setSim("46000", "010");
    setNetwork("45400", "");
    EXPECT_EQ("CN", testing::options().getSimOperatorInfo().isoCode);
    EXPECT_EQ("HK", testing::options().getNetworkOperatorInfo().isoCode);
}

TEST_F(EngineOptionTest, ExplicitModeStoresOnlyModesOneAndTwo) {
    testing::options().setSimOperatorInfo(OperatorInfo{"", "010", "46000"}, 2);
    EXPECT_EQ(testing::options().getSimOperatorInfo(), OperatorInfo{});  // mode 1 untouched
    // Modes 3 and 0 lie just outside the accepted range; the empty records below show that neither
    // is treated as mode 1.
    testing::options().setSimOperatorInfo(OperatorInfo{"", "010", "46000"}, 3);
    testing::options().setNetworkOperatorInfo(OperatorInfo{"", "", "45400"}, 0);
    EXPECT_EQ(testing::options().getSimOperatorInfo(), OperatorInfo{});
    EXPECT_EQ(testing::options().getNetworkOperatorInfo(), OperatorInfo{});
    // The same network record with mode 1 is kept, so the mode alone caused the earlier store to
    // be dropped.
    testing::options().setNetworkOperatorInfo(OperatorInfo{"", "", "45400"}, 1);
    EXPECT_EQ("HK", testing::options().getNetworkOperatorInfo().isoCode);
}

TEST_F(EngineOptionTest, ReadersSeeWholeRecordsWhileAnotherThreadStores) {
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!stop) {
                const OperatorInfo info = testing::options().getSimOperatorInfo();
                // Empty counts as whole because readers may run before the first store.
                const bool empty = info == OperatorInfo{};
                const bool china = info == OperatorInfo{"CN", "10", "46000"};
                const bool us = info == OperatorInfo{"US", "415", "310260"};
                if (!empty && !china && !us) ++torn;
                (void)PhoneRuleManager::getInstance()->getRuleByNumberType(0)->getAreaCode(0);
            }
        });
    }
    // Even i stores US/415/310260 and odd i CN/10/46000. The two differ in all three fields, so a
    // mix of them matches none of the accepted records.
    for (int i = 0; i < 300; ++i) {
        setSim(i % 2 ? "46000" : "310260", i % 2 ? "010" : "415");
        testing::options().setRoaming(i % 2 == 0);
    }
    // Must come before the joins, since the readers loop until they see it.
    stop = true;
    for (auto& th : readers) th.join();
    EXPECT_EQ(0, torn.load());
}

}  // namespace
}  // namespace tallis
