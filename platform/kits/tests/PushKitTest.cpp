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
    EXPECT_EQ(4u, ConversionReporter::reports().size());
}
