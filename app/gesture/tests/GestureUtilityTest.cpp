/*
 * Checks how a gesture's name carries its meaning. Action, person and number are joined into one
 * string and read back from it; labels and validity also need the contact cache, and the list of
 * frequent contacts needs the call history. The first test works on strings alone and has no
 * fixture, while the others borrow GestureLibraryTest for its cache and database.
 */
#include <gtest/gtest.h>

#include "app/calllog/CallLogDataModel.h"
#include "app/gesture/GestureUtility.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "platform/foundation/Localization.h"
#include "GestureLibraryFixture.h"

TEST(GestureUtilityTest, NamesAreBuiltAndRead) {
    EXPECT_EQ("Call_7_0123456789", GestureUtility::serializerNameWithPersonIDWithAction("0123456789", 7, 0));
    EXPECT_EQ("Sms_7_0123456789", GestureUtility::serializerNameWithPersonIDWithAction("0123456789", 7, 1));
    // Action 2 has no word of its own, so the name starts with the underscore.
    EXPECT_EQ("_7_0123456789", GestureUtility::serializerNameWithPersonIDWithAction("0123456789", 7, 2));

    // Reading a number drops spaces, hyphens and brackets but keeps +, * and #: "+86 (138) *1#"
    // becomes "+86138*1#". A person part that is not a number reads as 0, and the number after it
    // is still found.
    const struct {
        const char* name;
        int action;
        int32_t personID;
        const char* number;
    } cases[] = {
        {"Call_7_012-345 6789", 0, 7, "0123456789"},
        {"Sms_12_+86 (138) *1#", 1, 12, "+86138*1#"},
        {"Call_First", 0, 0, ""},
        {"Sms_First", 1, 0, ""},
        {"Call_x_1", 0, 0, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.action, GestureUtility::getActionType(c.name));
        EXPECT_EQ(c.personID, GestureUtility::getPersonIDWithAction(c.name, c.action));
        EXPECT_EQ(c.number, GestureUtility::getNumberWithAction(c.name, c.action));
    }
    // The prefix is matched with its case, so "call" counts as no action.
    EXPECT_EQ(2, GestureUtility::getActionType("call_7_1"));
    EXPECT_EQ(0, GestureUtility::getGestureItemType("AnyFirst"));
    EXPECT_EQ(2, GestureUtility::getGestureItemType(""));
}

using GestureUtilityCacheTest = GestureLibraryTest;

TEST_F(GestureUtilityCacheTest, LabelsAndValidity) {
    using platform::L;
    addContact(7, "Ann Lee", {"0123456789"});
    // Taken from the formatter itself, so the cases hold whatever grouping it applies. The display
    // name carries the plain number, getPhoneNumber the formatted one.
    const std::string shown = FormatPhoneNumber::formatPhoneNumber("0123456789");
    // Person 9 is not in the cache: the name is empty, which leaves two spaces in the label, and
    // the gesture is not valid. With 999 the person is known but the number is not theirs, which
    // is just as invalid.
    const struct {
        std::string name, display, fullName, number;
        bool valid;
    } cases[] = {
        {"Call_7_0123456789", L("Call") + " Ann Lee 0123456789", "Ann Lee", shown, true},
        {"Sms_7_0123456789", L("SMS") + " Ann Lee 0123456789", "Ann Lee", shown, true},
        {"Call_9_0123456789", L("Call") + "  0123456789", "", shown, false},
        {"Call_7_999", L("Call") + " Ann Lee 999", "Ann Lee", "999", false},
        {"Call_First", L("Make a call to first number of list"), "", "", true},
        {"Sms_First", L("Send a SMS to first number of list"), "", "", true},
        {"other", "other", "other", "other", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.display, GestureUtility::getDisplayName(c.name));
        EXPECT_EQ(c.fullName, GestureUtility::getName(c.name));
        EXPECT_EQ(c.number, GestureUtility::getPhoneNumber(c.name));
        EXPECT_EQ(c.valid, GestureUtility::isValideGesture(c.name));
    }
    EXPECT_EQ(L("Call") + ":0123456789", GestureUtility::getShortName("Call_7_0123456789"));
    EXPECT_EQ("Ann Lee " + shown, GestureUtility::getSerializeName("Call_7_0123456789"));
    EXPECT_EQ("other", GestureUtility::getNameContent("Other"));
}

TEST_F(GestureUtilityCacheTest, FrequentContactsComeOncePerPersonMostCalledFirst) {
    for (int32_t id : {3, 4, 5, 6}) addContact(id, "P" + std::to_string(id), {std::to_string(id * 100)});
    // Person 5 is added again with two numbers, so the calls to 500 and 501 below belong to the
    // same person.
    addContact(5, "P5", {"500", "501"});
    addCall(3, "300", 100);
    addCall(5, "500", 50);
    addCall(5, "501", 60);
    addCall(4, "400", 300);
    addCall(-1, "999", 400);  // no contact
    addCall(6, "600", 200);
    std::vector<int32_t> people;
    for (const auto& row : GestureUtility::getOftenContactsList()) people.push_back(row->personID);
    // Person 5 twice; then one call each, the latest first.
    EXPECT_EQ((std::vector<int32_t>{5, 4, 6, 3}), people);
}
