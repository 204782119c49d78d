/*
 * Checks when an index filter lets its entry through, given the clock, the stored city, the system
 * and the version numbers. The main test is a table: for each row it sets the clock and the two
 * stored values, reads the filter from JSON and asks isValid. The rows share one fixture, so a row
 * sets or clears both stored values itself and does not depend on the row before it.
 */
#include "app/foundation/BuildInfo.h"
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include "app/foundation/UserDefaultsManager.h"
#include "app/localservices/IndexFilter.h"
#include "app/localservices/tests/LocalServicesTestSupport.h"
#include "app/web/LocalStorage.h"

using platform::Value;

namespace {

class IndexFilterTest : public LocalServicesTest {};

// The time window is half open: start 1000 with duration 60 passes from 1000 through 1059 and
// fails at 1060. A start without a duration has no end, and a duration without a start tests
// nothing. Start -9223372036854775807 plus duration -10 would fall below the 64-bit range, and
// that row must still come out as not valid.
TEST_F(IndexFilterTest, CasesAgainstTimeCitySystemAndVersions) {
    // The version bounds are this build's number and its neighbours.
    const auto version = [](int delta) { return std::to_string(BuildInfo::kBuildNumberValue + delta); };
    // One row uses this number as both minimum and maximum and passes, so both bounds are
    // inclusive.
    const std::string thisBuild = version(0);
    // With no city stored an openCities list passes; a stored city must be in it, and closeCities
    // wins when both name it. The API level compared is 7. With no stored package version, minZip
    // 1 fails and maxZip 0 passes, as for version 0; "3.1" counts as 3.
    struct Case {
        std::string filter;
        double now;
        const char* city;  // the page-storage "_city", or none
        const char* zip;   // "zip_current_version", or none
        bool valid;
    } cases[] = {
        {"{}", 1000, nullptr, nullptr, true},
        {R"({"os":"iOS"})", 1000, nullptr, nullptr, true},
        {R"({"os":"ios"})", 1000, nullptr, nullptr, false},
        {R"({"os":7})", 1000, nullptr, nullptr, true},  // a wrongly typed field tests nothing
        {R"({"start":1000,"duration":60})", 999, nullptr, nullptr, false},
        {R"({"start":1000,"duration":60})", 1000, nullptr, nullptr, true},
        {R"({"start":1000,"duration":60})", 1059, nullptr, nullptr, true},
        {R"({"start":1000,"duration":60})", 1060, nullptr, nullptr, false},
        {R"({"start":1000})", 99999999, nullptr, nullptr, true},
        {R"({"duration":60})", 5, nullptr, nullptr, true},
        {R"({"duration":60})", 99999999, nullptr, nullptr, true},
        {R"({"start":"1000abc","duration":60.9})", 1059, nullptr, nullptr, true},  // text: its leading number
        {R"({"start":4102444800})", 4102444799.0, nullptr, nullptr, false},        // 2100, past 32 bits
        {R"({"start":4102444800,"duration":60})", 4102444800.0, nullptr, nullptr, true},
        {R"({"start":-9223372036854775807,"duration":-10})", 1000, nullptr, nullptr, false},
        {R"({"openCities":["A"]})", 1000, nullptr, nullptr, true},
        {R"({"openCities":["A"]})", 1000, "B", nullptr, false},
        {R"({"openCities":["A"]})", 1000, "A", nullptr, true},
        {R"({"openCities":["A"],"closeCities":["A"]})", 1000, "A", nullptr, false},
        {R"({"closeCities":["A"]})", 1000, "B", nullptr, true},
        {R"({"minApiLevelIOS":7,"maxApiLevelIOS":7})", 1000, nullptr, nullptr, true},
        {R"({"minApiLevelIOS":8})", 1000, nullptr, nullptr, false},
        {R"({"maxApiLevelIOS":6})", 1000, nullptr, nullptr, false},
        {R"({"minVersionIOS":)" + thisBuild + R"(,"maxVersionIOS":)" + thisBuild + "}", 1000, nullptr, nullptr, true},
        {R"({"minVersionIOS":)" + version(1) + "}", 1000, nullptr, nullptr, false},
        {R"({"maxVersionIOS":)" + version(-1) + "}", 1000, nullptr, nullptr, false},
        {R"({"minZip":1})", 1000, nullptr, nullptr, false},
        {R"({"maxZip":0})", 1000, nullptr, nullptr, true},
        {R"({"minZip":3,"maxZip":3})", 1000, nullptr, "3.1", true},
        {R"({"maxZip":2})", 1000, nullptr, "3", false},
        {R"({"minZip":1})", 1000, nullptr, "none", false},
    };
    for (const auto& c : cases) {
        at(c.now);
        if (c.city)
            LocalStorage::setItemForKey("_city", Value(c.city));
        else
            LocalStorage::removeKey("_city");
        // The empty Value clears what another row stored, which keeps the rows free of their
        // order.
        UserDefaultsManager::setObjectForKey(c.zip ? Value(c.zip) : Value(), "zip_current_version");
        EXPECT_EQ(c.valid, IndexFilter::initWithJson(json(c.filter)).isValid())
            << c.filter << " at " << c.now << " in " << (c.city ? c.city : "(none)");
    }
}

TEST_F(IndexFilterTest, NoObjectPassesAndCopiesKeepEveryField) {
    // A value that is not an object reads as a filter without conditions, so a malformed filter
    // shows its entry instead of hiding it.
    EXPECT_TRUE(IndexFilter::initWithJson(Value()).isValid());
    EXPECT_TRUE(IndexFilter::initWithJson(Value("text")).isValid());
    const IndexFilter read =
        IndexFilter::initWithJson(json(R"({"os":"iOS","start":5,"closeCities":["X"],"maxZip":4})"));
    // The fields cover text, a list and both number widths. The duration that was not given must
    // stay unset in the copy, so that it goes on testing nothing.
    const IndexFilter copy = read;
    EXPECT_EQ(std::optional<std::string>("iOS"), copy.os);
    EXPECT_EQ(std::optional<int64_t>(5), copy.start);
    EXPECT_EQ(std::vector<std::string>{"X"}, copy.closeCities.value());
    EXPECT_EQ(std::optional<int32_t>(4), copy.maxZip);
    EXPECT_FALSE(copy.duration.has_value());
}

}  // namespace
