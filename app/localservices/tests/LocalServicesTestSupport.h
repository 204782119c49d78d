/*
 * Gives the local-services tests their common ground: a fixture for the global state they touch
 * and a sample document to read. The clock and UIDataManager are shared by the whole process, so
 * the fixture sets them up before a test and puts them back after it. A derived fixture that
 * overrides SetUp or TearDown has to call the one here as well.
 */
#pragma once
// A device folder of its own, user defaults reset and the fake clock at a known second.
#include <memory>
#include <string>

#include "app/localservices/UIDataManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/testing/TempDevice.h"

class LocalServicesTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // Made before the call of at(), which uses the pointer without checking it.
        clock = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock);
        // The time a test sees until it calls at() itself: a window that starts at 2000 has not
        // opened yet.
        at(1000);
        UIDataManager::instance().resetForTesting();
    }
    void TearDown() override {
        UIDataManager::instance().resetForTesting();
        // Takes the fake clock out, so that its time does not reach tests that run later.
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    // Sets the wall clock to that second (and a fraction, which is cut off).
    void at(double seconds) { clock->setWallTime(seconds + 0.25); }
    // Unwraps the result directly, so the text must be valid JSON.
    static platform::Value json(const std::string& text) { return platform::Json::parse(text).value(); }

    // The same object that was installed as the platform clock, so moving it changes the time the
    // tested code reads.
    std::shared_ptr<platform::FakeClock> clock;
};

// One section of each type, as the local file brings them (also the fuzz seed).
inline const char* kEverySectionDocument = R"({"sections": [
  {"type": "search", "index": 1, "tips": "搜索", "link": {"url": "https://svc.test/search"}},
  {"type": "banner", "index": 2, "banners": [
    {"image": "https://svc.test/b1.png", "link": {"url": "https://svc.test/b1"}},
    {"image": "https://svc.test/b2.png"}, "not an object"]},
  {"type": "announcement", "index": 3, "announcements": [{"text": "one", "style": "s"}, {"text": "two"}]},
  {"type": "activity", "index": 4},
  {"type": "recommend", "index": 5, "recommends": [
    [{"identifier": "r1", "title": "R1"}, {"identifier": "r2"}],
    [{"identifier": "r3", "filter": {"os": "android"}}, {"identifier": "r4"}], 7]},
  {"type": "category", "index": 6, "title": "服务", "count": 3, "categories": [
    {"identifier": "A", "name": "A", "categoryId": "ca", "sections": [{"type": "itemCategory", "itemCategories": [{"identifier": "a1"}]}]},
    {"identifier": "B", "name": "B", "categoryId": "cb", "sections": [{"type": "itemRecommand", "itemRecommands": [{"identifier": "b1"}]}]}]},
  {"type": "category_black_list", "index": 7},
  {"type": "separator", "index": 8, "attrs": {"filter": {"os": "iOS"}}},
  {"type": "favourite", "index": 9, "title": "常用", "favourites": [{"identifier": "f1", "title": "F1"}, 3]},
  {"type": "coupon", "index": 10, "title": "优惠", "query_id": "q-2", "coupons": [
    {"identifier": "c1", "title": "C1", "price": "10", "priceSale": "8", "dis": "1km", "join": "9"},
    {"identifier": "c2"}, {"identifier": "c3"}]},
  {"type": "footer", "index": 11, "normal": "n", "crazy": "c"},
  {"type": "search", "index": 12, "filter": {"os": "ios"}}
]})";
