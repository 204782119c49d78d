/*
 * Checks that a carrier change reaches both NetworkInfo and the default notification centre,
 * starting from the default carrier.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/telephony/Telephony.h"

using namespace platform;

TEST(Telephony, CarrierChangesArePostedAndSeenByNetworkInfo) {
    NetworkInfo info;
    EXPECT_EQ("460", *info.subscriberCellularProvider()->mobileCountryCode);
    std::vector<Value> posted;
    int observer = 0;
    // The address of the local variable identifies the observer for removal. The block refers to
    // the local vector, so it has to be removed before the test returns.
    NotificationCenter::defaultCenter().addObserver(&observer, kCarrierDidChangeNotification, nullptr,
                                                    [&](const Notification& n) { posted.push_back(n.userInfo); });
    Carrier unicom;
    unicom.mobileCountryCode = "460";
    unicom.mobileNetworkCode = "01";
    Telephony::setCarrier(unicom);
    EXPECT_EQ("01", *info.subscriberCellularProvider()->mobileNetworkCode);
    EXPECT_FALSE(info.subscriberCellularProvider()->carrierName);
    Telephony::setCarrier(std::nullopt);
    EXPECT_EQ(nullptr, info.subscriberCellularProvider());
    NotificationCenter::defaultCenter().removeObserver(&observer);
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(Value(Value::Dictionary{{"mobileCountryCode", "460"}, {"mobileNetworkCode", "01"}}), posted[0]);
    // Removing the SIM still posts, with an empty dictionary as payload.
    EXPECT_EQ(0u, posted[1].size());
    // The carrier is process-wide, so the default is put back for later tests.
    Telephony::resetToDefaults();
    EXPECT_EQ(Telephony::defaultCarrier(), *Telephony::carrier());
}
