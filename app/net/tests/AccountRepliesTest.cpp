// The account service's replies read as a finished exchange reads them: a success carries
// its figures, anything else carries none.
#include <gtest/gtest.h>

#include <string>

#include "app/net/AccountReplies.h"
#include "calder/Services.h"

namespace {

TEST(AccountRepliesTest, LoginCarriesTheSecretOnlyOnSuccess) {
    struct Case {
        const char* body;
        // What readBody returns: 0 for the JSON bodies here, 2 for text that is not JSON and for
        // an empty body.
        int run;
        int32_t code;
        const char* secret;  // nullptr: none
    } cases[] = {
        {R"({"result_code":2000,"result":"c2VjcmV0"})", 0, 2000, "c2VjcmV0"},
        {R"({"result_code":4104,"result":"x"})", 0, 4104, nullptr},
        {"not json", 2, 0, nullptr},
        {"", 2, 0, nullptr},
    };
    // The 4104 body has a result too, yet no secret may come out: the code decides, not the
    // presence of the field.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // A new feature for each case, so nothing read from one body can show up in the next.
        calder::RegisterFeature feature;
        const int run = accountreplies::readBody(feature, c.body);
        EXPECT_EQ(c.run, run);
        const auto login = accountreplies::loginOf(feature, run);
        EXPECT_EQ(c.code, login.code);
        EXPECT_EQ(c.secret != nullptr, login.secret.has_value());
        // Presence is compared first; the text is compared only when both sides have one, so an
        // empty optional is never dereferenced.
        if (c.secret && login.secret) EXPECT_EQ(c.secret, *login.secret);
    }
}

TEST(AccountRepliesTest, ComplaintAndBonusCodesAreRead) {
    calder::VoipFeedbackFeature complaint;
    // The inner call is evaluated first, so complaint is already filled when its code is read.
    EXPECT_EQ(2000, accountreplies::feedbackCodeOf(complaint,
                                                   accountreplies::readBody(complaint, R"({"result_code":2000})")));
    calder::TaskBonusFeature bonus;
    // The body offers a bonus of 5 under code 4323, which is not the success code 2000, so the
    // reply keeps the code and reports 0.
    const auto reply = accountreplies::taskBonusOf(
        bonus, accountreplies::readBody(bonus, R"({"result_code":4323,"result":{"bonus":5}})"));
    EXPECT_EQ(4323, reply.code);
    EXPECT_EQ(0, reply.bonus);  // a bonus only with a success
}

}  // namespace
