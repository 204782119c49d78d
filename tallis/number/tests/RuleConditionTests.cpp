// Roaming state, the roaming and destination conditions of the dial rules, and
// local-by-attribution, under the process-wide engine options.
#include <gtest/gtest.h>

#include "RuleTestSupport.h"
#include "tallis/number/NumberAttribution.h"
#include "tallis/number/PhoneNumber.h"

namespace tallis {
namespace {

using RuleConditionTest = testing::OptionsReset;
using testing::options;

// The Hong Kong network gives a China SIM state 0 whether the switch is on or off. Within one
// country the switch gives 3; with it off, the China SIM stays at 4 on another operator while the
// US SIM moves to 1.
TEST_F(RuleConditionTest, RoamingStates) {
    struct Case {
        const char* name;
        const char* sim;
        const char* network;
        bool roaming;
        int state;
    };
    const Case cases[] = {
        {"fresh", "", "", false, 4},
        {"China SIM in Hong Kong", "46000", "45400", false, 0},
        {"China SIM in Hong Kong, switch on", "46000", "45400", true, 0},
        {"China, other operators, switch on", "46000", "46001", true, 3},
        {"China, other operators, switch off", "46000", "46001", false, 4},
        {"US, other main operators", "310260", "310410", false, 1},
        {"US, same operator, switch on", "310260", "310260", true, 3},
        {"US, same operator", "310260", "310260", false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture resets once per test, so without this a row would inherit the SIM and
        // network of the row before. The empty strings of the first row skip both setters.
        options().resetForTesting();
        if (*c.sim) setSim(c.sim, "");
        if (*c.network) setNetwork(c.network, "");
        options().setRoaming(c.roaming);
        EXPECT_EQ(options().getRoamingState(1), c.state);
    }
}

TEST_F(RuleConditionTest, RoamingTypesByState) {
    // Per roaming type 0..8, whether it holds in states 0, 1, 3 and 4.
    const bool holds[9][4] = {
        {true, false, false, false}, {false, true, false, false}, {false, false, false, false},
        {false, false, true, false}, {false, false, false, true}, {false, true, false, true},
        {false, false, false, true}, {false, false, true, true},  {true, true, true, true},
    };
    struct Setup {
        int state;
        const char* sim;
        const char* network;
        bool roaming;
    };
    // The index s picks both a setup and a column of holds, so the two tables must keep the same
    // order: state 3 is column 2 and state 4 is column 3. Type 5, for instance, holds in states 1
    // and 4.
    const Setup setups[] = {{0, "46000", "45400", false},
                            {1, "310260", "310410", false},
                            {3, "46000", "46000", true},
                            {4, "46000", "46000", false}};
    for (int s = 0; s < 4; ++s) {
        options().resetForTesting();
        setSim(setups[s].sim, "");
        setNetwork(setups[s].network, "");
        options().setRoaming(setups[s].roaming);
        // Fatal, because the expectations of this column mean nothing unless its state was
        // reached.
        ASSERT_EQ(options().getRoamingState(1), setups[s].state);
        for (int type = 0; type <= 8; ++type) {
            EXPECT_EQ(options().matchRoamingType(type), holds[type][s] ? 1 : 0)
                << "type " << type << " state " << setups[s].state;
            EXPECT_EQ(options().matchRoamingType(type, 1), options().matchRoamingType(type));
        }
    }
}

class DestinationTest : public testing::OptionsReset {
protected:
    void TearDown() override {
        data_.reset();
        OptionsReset::TearDown();
    }
    // Attribution data that puts the mobile prefix 139 in area "8610" and 0755 numbers in "86755".
    void openData() {
        // Call at most once per test: the assignment opens the new data before it destroys the old
        // object, whose destructor closes the process-wide data.
        data_ = std::make_unique<testing::AttributionFile>(
            std::vector<datafile_writer::Record>{{"+86139", "ac:8610"}, {"+86755", "ac:86755"}});
    }
    std::unique_ptr<testing::AttributionFile> data_;
};

// Types 1 and 3 hold in no row and type 5 in every row. Turning the switch on adds 7 to a local
// number's 0258, and the 454 network adds 6 to the long-distance 2578.
TEST_F(DestinationTest, DestinationTypesByNumber) {
    openData();
    struct Case {
        const char* name;
        const char* network;
        bool roaming;
        const char* typed;
        const char* holding;  // destination types 0..8 that hold, as digits
    };
    const Case cases[] = {
        {"local by area code", "46000", false, "01012345678", "0258"},
        {"local by attribution", "46000", false, "13912345678", "0258"},
        {"long distance", "46000", false, "075512345678", "2578"},
        {"long distance, switch on", "46000", true, "01012345678", "02578"},
        {"foreign", "46000", false, "+12125551234", "4568"},
        {"domestic while abroad", "45400", false, "075512345678", "25678"},
        {"service number", "46000", false, "10086", "5"},
        {"empty", "46000", false, "", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options().resetForTesting();
        // Area 010 makes 01012345678 local, and 13912345678 as well, since the data puts +86139 in
        // 8610; 075512345678 falls in 86755 and is not.
        setSim("46000", "010");
        setNetwork(c.network, "");
        options().setRoaming(c.roaming);
        PhoneNumber number(c.typed, 0);
        for (int type = 0; type <= 8; ++type) {
            const bool expected = std::string(c.holding).find(char('0' + type)) != std::string::npos;
            EXPECT_EQ(options().matchDestinationType(type, &number, ""), expected ? 1 : 0) << "type " << type;
        }
    }
    // Type 5 holds above even for an empty number, but a null one gives 0.
    EXPECT_EQ(0, options().matchDestinationType(5, nullptr, ""));
}

TEST_F(DestinationTest, PrefixTypeAndLocalByAttribution) {
    openData();
    setSim("46000", "010");
    setNetwork("46000", "");
    PhoneNumber mobile("13912345678", 0);
    // The prefix argument narrows type 8: +8613912345678 begins with +86139 but not with +86138.
    EXPECT_EQ(1, options().matchDestinationType(8, &mobile, "+86139"));
    EXPECT_EQ(0, options().matchDestinationType(8, &mobile, "+86138"));
    EXPECT_EQ(1, options().isLocalByAttribution(mobile.getNumberRule().get(), &mobile));
    PhoneNumber shenzhen("075512345678", 0);
    EXPECT_EQ(0, options().isLocalByAttribution(shenzhen.getNumberRule().get(), &shenzhen));
    // Plans whose mobiles share the area ranges are never local by attribution.
    auto us = rule("US");
    // The same mobile was local under its own rule above, so only the rule passed in changes the
    // answer.
    EXPECT_EQ(0, options().isLocalByAttribution(us.get(), &mobile));
    EXPECT_EQ(0, options().isLocalByAttribution(nullptr, &mobile));
}

}  // namespace
}  // namespace tallis
