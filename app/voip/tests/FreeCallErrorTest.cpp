// One reason table serves the free call and the call-back request; the after-call classes
// are the ones the codes' groups give.
#include <gtest/gtest.h>

#include "app/voip/FreeCallError.h"

namespace {

using FreeCallErrors::Path;
using FreeCallErrors::ReasonOutcome;

// Checks how FreeCallErrors turns a reason into an outcome and a code, and how it sorts the codes
// for the after-call page. The first test looks each reason up once per path, so a row shows where
// the two agree and where a match holds for one alone: "xloopdetectedx" gives 2002 for a call but
// no rule for a call-back. The second walks the codes themselves, with no reason involved.
TEST(FreeCallErrorTest, TheTwoPathsReadOneTableEachWithItsOwnMatches) {
    struct Row {
        const char* reason;
        // Matters to "declined" on the call path: 15 gives 2003 and 20 gives 4003, while the
        // call-back stays at 2003 for both.
        double seconds;
        ReasonOutcome call;
        // Outcomes other than Error still carry an error, and its code is 9999.
        int callCode;
        ReasonOutcome backCall;
        int backCallCode;
    } rows[] = {
        {"declined", 20, ReasonOutcome::Error, 4003, ReasonOutcome::Error, 2003},
        {"declined", 15, ReasonOutcome::Error, 2003, ReasonOutcome::Error, 2003},
        {"busyeverywhere", 1, ReasonOutcome::Error, 4001, ReasonOutcome::NoRule, 9999},
        {"xloopdetectedx", 1, ReasonOutcome::Error, 2002, ReasonOutcome::NoRule, 9999},
        {"loopdetected", 1, ReasonOutcome::Error, 2002, ReasonOutcome::Error, 2002},
        {"xbadrequest", 1, ReasonOutcome::Error, 3004, ReasonOutcome::NoRule, 9999},
        {"blacklisted", 1, ReasonOutcome::Error, 4009, ReasonOutcome::Error, 4009},
        {"endoffile", 1, ReasonOutcome::Error, 1011, ReasonOutcome::NoRule, 9999},
        {"waitfortryingtimeoutx", 1, ReasonOutcome::NoRule, 9999, ReasonOutcome::Error, 2006},
        {"terminated", 1, ReasonOutcome::HangUp, 9999, ReasonOutcome::NoRule, 9999},
        {"authenticationfailed", 1, ReasonOutcome::HangUp, 9999, ReasonOutcome::RenewLogin, 9999},
        {"gone", 1, ReasonOutcome::Error, 4005, ReasonOutcome::Error, 4005},
    };
    for (const auto& r : rows) {
        auto call = FreeCallErrors::forReason(Path::Call, r.reason, r.seconds);
        auto back = FreeCallErrors::forReason(Path::BackCall, r.reason, r.seconds);
        EXPECT_EQ(r.call, call.outcome) << r.reason;
        EXPECT_EQ(r.callCode, FreeCallErrors::code(call.error)) << r.reason;
        EXPECT_EQ(r.backCall, back.outcome) << r.reason;
        EXPECT_EQ(r.backCallCode, FreeCallErrors::code(back.error)) << r.reason;
    }
}

// The after-call page's decisions keep the groups of the codes: failures below 4001, the
// quick decline apart, 4004 asking for compensation, the short tone below 4007.
TEST(FreeCallErrorTest, TheAfterCallClassesFollowTheCodeGroups) {
    int named = 0;
    // The bound takes in 9999, the highest code used here.
    for (int c = 0; c < 10000; ++c) {
        auto e = FreeCallErrors::fromCode(c);
        // A number without an error is skipped, so a code that went missing shows only in the
        // count below.
        if (!e) continue;
        ++named;
        EXPECT_EQ(c, FreeCallErrors::code(*e));
        EXPECT_EQ(c < 4001, FreeCallErrors::didNotGetThrough(*e)) << c;
        EXPECT_EQ(c < 4001 && c != 2003, FreeCallErrors::offersBackCallGuide(*e)) << c;
        EXPECT_EQ(c < 4001 || c == 4004, FreeCallErrors::mayAskCompensation(*e)) << c;
        // Wider than the failures: 4001 to 4006 got through yet still play the short tone, while
        // 9999 does not.
        EXPECT_EQ(c < 4007, FreeCallErrors::playsShortTone(*e)) << c;
    }
    // 31 in all; adding or removing a code means changing this sum.
    EXPECT_EQ(11 + 6 + 4 + 9 + 1, named);
    EXPECT_FALSE(FreeCallErrors::fromCode(0));
    EXPECT_FALSE(FreeCallErrors::fromCode(1012));
}

}  // namespace
