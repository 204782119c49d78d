/*
 * Checks which conversion reports are kept when they repeat, and that push reregistration depends
 * on an installed callback.
 */
#include <gtest/gtest.h>

#include "platform/kits/PushKit.h"

using platform::ConversionReporter;

TEST(ConversionReporterTest, AReportThatIsNotRepeatableIsKeptOnce) {
    ConversionReporter::resetForTesting();
    ConversionReporter::reportWithConversionIDLabelValueIsRepeatable("1", "a", "0.00", false);
    ConversionReporter::reportWithConversionIDLabelValueIsRepeatable("1", "a", "0.00", false);
    ConversionReporter::reportWithConversionIDLabelValueIsRepeatable("1", "b", "0.00", false);
    ConversionReporter::reportWithConversionIDLabelValueIsRepeatable("1", "b", "1.00", true);
    ConversionReporter::reportWithConversionIDLabelValueIsRepeatable("1", "b", "1.00", true);
    // The second "a" is dropped as a repeat; "a", the unrepeatable "b" and both repeatable "b"
    // reports make four.
    EXPECT_EQ(4u, ConversionReporter::reports().size());
}

TEST(XGPushTest, ReregistrationRunsTheInstalledCallbackOnly) {
    platform::XGPush::resetForTesting();
    // Nothing is installed after the reset, so there is nothing to run.
    EXPECT_FALSE(platform::XGPush::reregister());
    int runs = 0;
    platform::XGPush::initForReregister([&] { ++runs; });
    EXPECT_TRUE(platform::XGPush::reregister());
    EXPECT_EQ(runs, 1);
    platform::XGPush::resetForTesting();
}
