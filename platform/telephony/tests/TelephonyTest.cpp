#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/telephony/Telephony.h"

using namespace platform;

TEST(Telephony, CarrierChangesArePostedAndSeenByNetworkInfo) {
    NetworkInfo info;
    EXPECT_EQ(*info.subscriberCellularProvider()->mobileCountryCode, "460");
    std::vector<Value> posted;
    int observer = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, kCarrierDidChangeNotification, nullptr,
                                                    [&](const Notification& n) { posted.push_back(n.userInfo); });
    Carrier unicom;
    unicom.mobileCountryCode = "460";
    unicom.mobileNetworkCode = "01";
    Telephony::setCarrier(unicom);
    EXPECT_EQ(*info.subscriberCellularProvider()->mobileNetworkCode, "01");
    EXPECT_FALSE(info.subscriberCellularProvider()->carrierName);
    Telephony::setCarrier(std::nullopt);
    EXPECT_EQ(info.subscriberCellularProvider(), nullptr);
    NotificationCenter::defaultCenter().removeObserver(&observer);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0], Value(Value::Dictionary{{"mobileCountryCode", "460"}, {"mobileNetworkCode", "01"}}));
    EXPECT_EQ(posted[1].size(), 0u);
    Telephony::resetToDefaults();
    EXPECT_EQ(*Telephony::carrier(), Telephony::defaultCarrier());
}
