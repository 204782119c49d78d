/*
 * Puts gestures, contacts and calls in place for the tests and reads back what the library wrote
 * to disk. SetUp builds on ContactTest's device and drops the shared contact cache and gesture
 * model; TearDown drops them again before the device goes. The file readers take their paths from
 * GestureRecognizer but go round its instances, so a test can hold the files against what a
 * running library answers. The helpers are static and work on process-wide state, which is why the
 * resets matter.
 */
#pragma once
// ContactTest's device (granted address book, Chinese SIM) with an empty main database, contact cache and gesture model, with
// helpers to put contacts into the cache and calls into the call history. Header-only,
// for this folder's tests.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/gesture/Gesture.h"
#include "app/gesture/GestureModel.h"
#include "app/gesture/recognizer/GesturePointsJson.h"
#include "app/gesture/GestureRecognizer.h"
#include "app/gesture/recognizer/tests/GestureShapes.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/PropertyList.h"
#include "app/contacts/tests/ContactFixture.h"

namespace gesture_test {

// The points go in unchecked, so a test can also make strokes that the library refuses or keeps
// without a template: an empty name, ten points, a single spot.
inline std::shared_ptr<Gesture> oneStroke(const std::string& name, const GesturePoints& points) {
    auto gesture = Gesture::initWithGesture(name);
    auto stroke = std::make_shared<Strokie>();
    stroke->setPointsArray(points);
    gesture->addStrokieToGesture(stroke);
    return gesture;
}

}  // namespace gesture_test

class GestureLibraryTest : public ContactTest {
protected:
    void SetUp() override {
        ContactTest::SetUp();
        // These singletons outlive a test; without the resets, contacts or a model made by an
        // earlier test would show up in this one.
        ContactCacheDataManager::resetForTesting();
        GestureModel::resetForTesting();
        DataBaseModel::instance();
    }
    void TearDown() override {
        GestureModel::resetForTesting();
        // Queued work is run here, while the mapping, the cache and the base's device are still in
        // place for it.
        ASSERT_TRUE(platform::pumpUntilIdle());
        NumberPersonMappingModel::clear();
        ContactCacheDataManager::resetForTesting();
        ContactTest::TearDown();
    }
    // The record goes to two places that must agree: the cache, looked up by person, and the
    // mapping from number to person.
    static void addContact(int32_t id, const std::string& name, const std::vector<std::string>& numbers) {
        ContactCacheDataModel::Phones phones;
        for (const auto& n : numbers) phones.push_back(std::make_shared<PhoneDataModel>(n));
        auto record = ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, name, 0, phones);
        ContactCacheDataManager::instance()->addItemByID(record);
        NumberPersonMappingModel::setContactNumberMapping(*record);
    }
    // Call type and duration are the same in the rows added here, so they differ just in person,
    // number and time. The person is not looked up: -1 makes a call that belongs to no contact.
    static void addCall(int32_t personID, const std::string& number, int32_t time) {
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) {
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db,
                                   "INSERT INTO calllog(personID,phoneNumber,callType,duration,callTime) "
                                   "VALUES(?,?,0,10,?)",
                                   -1, &st, nullptr);
                sqlite3_bind_int(st, 1, personID);
                // SQLITE_TRANSIENT makes SQLite take its own copy of the text during the bind.
                sqlite3_bind_text(st, 2, number.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(st, 3, time);
                ASSERT_EQ(SQLITE_DONE, sqlite3_step(st));
                sqlite3_finalize(st);
            },
            DataBaseModel::kForegroundDatabase);
    }
    // The three files, parsed.
    static GesturePointsJson::PointMap libraryFile() {
        // A file that is absent or does not read gives an empty map, the same as one holding no
        // gestures; tests that need the difference look at the file or its text.
        return GesturePointsJson::readFile(GestureRecognizer::getLibriayPath(), GesturePointsJson::BadMember::FailAll)
            .value_or(GesturePointsJson::PointMap{});
    }
    static GesturePointsJson::PointMap templateFile() {
        return GesturePointsJson::readFile(GestureRecognizer::getGesturePath(), GesturePointsJson::BadMember::FailAll)
            .value_or(GesturePointsJson::PointMap{});
    }
    // Keeps the order of the file, which is the order of adding; listed() gives the reverse.
    static std::vector<std::string> nameFile() {
        std::vector<std::string> names;
        auto list = platform::PropertyList::readFile(GestureRecognizer::getGestureKeyPath());
        if (list && list->isArray())
            for (const auto& v : list->arrayValue()) names.push_back(v.stringValue());
        return names;
    }
    // Equal names, and points equal to the six decimals the files keep.
    static void expectSamePoints(const GesturePointsJson::PointMap& expected,
                                 const GesturePointsJson::PointMap& actual) {
        // Equal keys first, so that at() below finds its name; equal sizes next, so that the index
        // stays in range.
        ASSERT_EQ(keys(expected), keys(actual));
        for (const auto& [name, points] : expected) {
            const auto& other = actual.at(name);
            ASSERT_EQ(points.size(), other.size()) << name;
            for (size_t i = 0; i < points.size(); ++i) {
                // Near 100 a float moves in steps of about 0.0000076, so 1e-5 allows for one such
                // step after the text round trip.
                EXPECT_NEAR(points[i].x, other[i].x, 1e-5) << name << " " << i;
                EXPECT_NEAR(points[i].y, other[i].y, 1e-5) << name << " " << i;
            }
        }
    }
    static std::vector<std::string> keys(const GesturePointsJson::PointMap& map) {
        std::vector<std::string> out;
        for (const auto& [k, v] : map) out.push_back(k);
        return out;
    }
    static std::vector<std::string> listed(GestureRecognizer& library) {
        std::vector<std::string> out;
        for (const auto& g : library.getGestureList()) out.push_back(g->name());
        return out;
    }
};
