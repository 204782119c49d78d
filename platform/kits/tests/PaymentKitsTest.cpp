/*
 * Checks that payment answers are handed out first in, first out, each to the callback of its own
 * order.
 */
#include <gtest/gtest.h>

#include "platform/kits/PaymentKits.h"

using platform::Value;

TEST(PaymentKitTest, AnswersGoToTheirPaymentsInOrder) {
    platform::PaymentKit::resetForTesting();
    std::vector<std::string> got;
    platform::PaymentKit::processOrderWithPaymentResult(
        "a://safepay/1", [&](const Value::Dictionary& r) { got.push_back("1 " + r.at("resultStatus").stringValue()); });
    platform::PaymentKit::processOrderWithPaymentResult(
        "a://safepay/2", [&](const Value::Dictionary& r) { got.push_back("2 " + r.at("resultStatus").stringValue()); });
    EXPECT_TRUE(platform::PaymentKit::answerNext({{"resultStatus", Value("9000")}}));
    EXPECT_TRUE(platform::PaymentKit::answerNext({{"resultStatus", Value("6001")}}));
    // Both payments have been answered, so a third answer finds no one waiting and is refused.
    EXPECT_FALSE(platform::PaymentKit::answerNext({}));
    EXPECT_EQ(got, (std::vector<std::string>{"1 9000", "2 6001"}));
    // Answering does not remove a payment's URL from the record.
    EXPECT_EQ(platform::PaymentKit::processedURLs().size(), 2u);
    platform::PaymentKit::resetForTesting();
}
