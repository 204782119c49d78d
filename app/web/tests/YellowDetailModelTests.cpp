/*
 * Drives YellowDetailModel with injected position fixes and prepared geocoder answers, then checks
 * what it leaves in LocalStorage and how often it reports a result. A test sets the geocoder's
 * answer, starts the model, injects a fix and pumps until the queued answers have arrived. Time is
 * fake, so ages and stored times can be compared exactly.
 */
#include <gtest/gtest.h>

#include "app/web/LocalStorage.h"
#include "app/web/WebPagesState.h"
#include "app/web/testing/FakeWebPagesClient.h"
#include "app/web/YellowDetailModel.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"

using platform::Geocoder;
using platform::LocationManager;
using platform::Placemark;
using platform::Value;

namespace {

class YellowDetailModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock);
        platform::UserDefaults::resetAll();
        LocationManager::resetForTesting();
        Geocoder::resetForTesting();
        // The city lookup that the launch fills with the local-services city names.
        webPages.city = [](const std::optional<std::string>& name) -> std::string {
            // An absent name equals none of these literals and gets 全国, as unknown names do. "北京市"
            // is not in the table either, so the tests that expect 北京 from it also cover the
            // shortening of the name.
            if (name == "beijing" || name == "Beijing" || name == "北京") return "北京";
            if (name == "shanghai" || name == "Shanghai" || name == "上海") return "上海";
            return "全国";
        };
        model = std::make_unique<YellowDetailModel>(
            [this](bool ok, const platform::Coordinate&) { results.push_back(ok); });
    }
    void TearDown() override {
        // The model goes first, while the location manager, geocoder and clock it works with are
        // still set up.
        model.reset();
        LocationManager::resetForTesting();
        Geocoder::resetForTesting();
        platform::UserDefaults::resetAll();
        platform::Clock::install(nullptr);
    }
    // `age` is in seconds before the present fake time. Pumping lets both the fix and the
    // geocoder's answer to it arrive before the caller checks anything.
    void fix(double lat, double lng, double age = 0) {
        LocationManager::injectFix({{lat, lng}, platform::Clock::now() - age});
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // A value that is not a string also reads as "(none)", so these checks require the model to
    // store its items as text.
    static std::string item(const char* key) {
        Value v = LocalStorage::getItemWithKey(key);
        return v.isString() ? v.stringValue() : "(none)";
    }
    static Placemark place(std::string street, std::string number, Value::Dictionary address) {
        return Placemark{std::move(street), std::move(number), std::move(address)};
    }

    std::shared_ptr<platform::FakeClock> clock;
    FakeWebPagesClient webPages;  // the local-services city table
    std::unique_ptr<YellowDetailModel> model;
    std::vector<bool> results;
};

}  // namespace

TEST_F(YellowDetailModelTest, AFreshFixStoresLocationAddressAndCity) {
    Geocoder::setPlacemarks({place("中关村大街", "27号", {{"State", Value("北京市")}})});
    ASSERT_TRUE(model->startLoaction());
    fix(39.9, 116.3, 31);  // stale: nothing stored
    // The fix that is 31 seconds old leaves no trace: no stored position and no geocoder request.
    // The model keeps waiting, and takes the next fix.
    EXPECT_EQ("(none)", item("native_param_location"));
    EXPECT_TRUE(Geocoder::requests().empty());
    fix(39.9, 116.3);
    EXPECT_EQ("[39.9,116.3]", item("native_param_location"));
    EXPECT_EQ("39.9", item("_lat"));
    EXPECT_EQ("中关村大街27号", item("native_param_addr"));
    EXPECT_EQ("北京", item("native_param_city"));
    EXPECT_EQ("北京", item("_loc_city"));
    // The clock has not moved since the fix, so all three stored times must equal this one to the
    // millisecond.
    const long long ms = static_cast<long long>(platform::Clock::now() * 1000);
    EXPECT_EQ(std::to_string(ms), item("native_param_locate_cache_time"));
    EXPECT_EQ(std::to_string(ms), item("native_param_addr_cache_time"));
    EXPECT_EQ(std::to_string(ms), item("native_param_city_cache_time"));
    // One entry for two fixes: the stale one was not reported as a result.
    EXPECT_EQ(std::vector<bool>{true}, results);
    EXPECT_FALSE(model->locationManager()->isUpdating());
}

TEST_F(YellowDetailModelTest, CitiesFromTheAddressDictionary) {
    // A house number without a street gives no address, but a street without a number does. The
    // city may come from SubAdministrativeArea or City; SubLocality and Country do not supply one,
    // and 定位失败 is stored when none is found.
    struct Case {
        Placemark place;
        const char* address;
        const char* city;
    } cases[] = {
        {place("", "27号", {{"SubAdministrativeArea", Value("Shanghai")}}), "(none)", "上海"},
        {place("", "", {{"SubLocality", Value("海淀区")}, {"Country", Value("中国")}}), "(none)", "定位失败"},
        {place("长安街", "", {{"SubLocality", Value("x")}, {"City", Value("北京市")}}), "长安街", "北京"},
        {place("", "", {}), "(none)", "定位失败"},
    };
    for (const auto& c : cases) {
        // Storage is emptied for each case, or "(none)" could not be told from an address left by
        // the case before.
        platform::UserDefaults::resetAll();
        Geocoder::setPlacemarks({c.place});
        model->startLoaction();
        fix(31.2, 121.5);
        EXPECT_EQ(c.address, item("native_param_addr")) << c.city;
        EXPECT_EQ(c.city, item("native_param_city")) << c.city;
    }
}

TEST_F(YellowDetailModelTest, FixedLocationModeUsesTheStoredPosition) {
    LocalStorage::setItemForKey("native_param_location", Value("[31.2,121.5]"));
    // With this switch on, the stored position takes the place of the measured one.
    LocalStorage::setItemForKey("yp_backdoor_location", Value("YES"));
    Geocoder::setPlacemarks({place("", "", {})});
    model->startLoaction();
    // The fix (1, 2) sets off the lookup, but the request must carry the stored 31.2, and the
    // stored position must not be overwritten.
    fix(1, 2);
    ASSERT_EQ(1u, Geocoder::requests().size());
    EXPECT_EQ(31.2, Geocoder::requests()[0].latitude);
    EXPECT_EQ("[31.2,121.5]", item("native_param_location"));
}

TEST_F(YellowDetailModelTest, TheCompletionRunsOncePerStart) {
    Geocoder::setPlacemarks({place("", "", {{"State", Value("北京")}})});
    model->startLoaction();
    // Injected without pumping, so the fix is still unanswered when the second start comes.
    LocationManager::injectFix({{39.9, 116.3}, platform::Clock::now()});
    model->startLoaction();  // a second start before the answer
    fix(39.9, 116.3);
    // Two starts and two fixes, yet a single report: the second start replaces the first one's
    // claim to an answer instead of adding another.
    EXPECT_EQ(std::vector<bool>{true}, results);

    results.clear();
    Geocoder::setError("offline");
    model->startLoaction();
    LocationManager::injectFix({{39.9, 116.3}, platform::Clock::now()});
    model->startLoaction();
    // Queued behind the fix whose lookup will fail as well, so two failures compete for the one
    // report.
    LocationManager::injectFailure("denied");
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(std::vector<bool>{false}, results);  // the later geocoder answer reports nothing more

    // Refused permission shows at once in the return value, with no fix or pumping needed.
    LocationManager::setAuthorizationStatus(platform::LocationAuthorization::Denied);
    EXPECT_FALSE(model->startLoaction());
}

// The change to kilometres comes just above 1000 metres, so 1001 already reads "1.0km". 1550 must
// give "1.5km", not "1.6km".
TEST(YellowDetailModel, DistanceText) {
    EXPECT_EQ("1000m", YellowDetailModel::distacneFormat(1000));
    EXPECT_EQ("1.0km", YellowDetailModel::distacneFormat(1001));
    EXPECT_EQ("1.5km", YellowDetailModel::distacneFormat(1550));
}
