/*
 * Checks what the contact page shows: header texts, typed rows, calls grouped by day, date and
 * time texts, pictures and colours. Each test sets up its own state through the fixture, such as
 * address-book people, call-log rows, the clock or the carrier, then calls the static builders and
 * compares their output. Row lists are flattened to tuples first, so that content and order are
 * compared together. Texts that depend on number data are looked up at run time and asserted to be
 * non-empty before use.
 */
#include <gtest/gtest.h>

#include "app/contactinfo/ui/screens/tests/ContactInfoFixture.h"
#include "app/callerid/CallerDBA.h"
#include "app/contactpage/ContactHistoryInfo.h"
#include "app/contactpage/ContactInfoCellModel.h"
#include "app/contactpage/ContactInfoModel.h"
#include "app/contactpage/ContactInfoModelUtil.h"
#include "app/contactpage/ContactInfoUtil.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactGroupDBA.h"
#include "app/contacts/GroupDBA.h"
#include "app/foundation/AppConfiguration.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/numbers/PhoneNumber.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"

namespace {

using platform::Value;
using CellRow = std::tuple<int32_t, std::string, std::optional<std::string>, std::optional<std::string>>;

// Flattens the row objects to plain tuples, because comparing the shared pointers would compare
// addresses. The last two fields stay optional, so a missing text and an empty one remain
// different.
std::vector<CellRow> table(const ContactInfoModelUtil::Rows& rows) {
    std::vector<CellRow> out;
    for (const auto& r : rows) out.emplace_back(r->cellType, r->mainStr, r->subStr, r->url);
    return out;
}

class ContactInfoModelTest : public ContactInfoTest {
protected:
    // A contact with every property the page shows.
    int32_t addFullContact() {
        return addPerson([](ab::Person& p) {
            p.setText(ab::kPersonFirstNameProperty, "Ann");
            p.setText(ab::kPersonOrganizationProperty, " Co ");
            p.setText(ab::kPersonDepartmentProperty, "Dept");
            p.setText(ab::kPersonJobTitleProperty, "Title");
            // The first number is padded with spaces, and the row test expects it trimmed and then
            // grouped for display.
            p.setMultiValue(ab::kPersonPhoneProperty,
                            multi({{ab::kPhoneMobileLabel, Value(" 13800138000 ")}, {ab::kLabelHome, Value("12")}}));
            // The second address has no label, which makes its row fall back to the text
            // contact_info_email.
            p.setMultiValue(ab::kPersonEmailProperty,
                            multi({{ab::kLabelWork, Value("ann@example.org")}, {std::nullopt, Value("a@b.c")}}));
            p.setDate(ab::kPersonBirthdayProperty, 0);
            p.setMultiValue(ab::kPersonURLProperty,
                            multi({{ab::kLabelHome, Value("example.org")}, {ab::kLabelWork, Value("ftp://x.org")}}));
            // Street and city are separate dictionary entries; the page joins them with a comma
            // into one text, which is also the map query.
            p.setMultiValue(ab::kPersonAddressProperty,
                            multi({{ab::kLabelHome, Value(Value::Dictionary{{ab::kAddressStreetKey, Value("1 Main St")},
                                                                            {ab::kAddressCityKey, Value("北京")}})}}));
            p.setMultiValue(ab::kPersonSocialProfileProperty,
                            multi({{std::nullopt,
                                    Value(Value::Dictionary{{ab::kSocialProfileServiceKey, Value("sinaweibo")},
                                                            {ab::kSocialProfileUsernameKey, Value("w")},
                                                            {ab::kSocialProfileURLKey, Value("http://w.example")}})}}));
            // One entry has a service only and one has a user name too, which gives the two forms
            // "QQ" and "QQ (a2)".
            p.setMultiValue(
                ab::kPersonInstantMessageProperty,
                multi({{ab::kLabelHome, Value(Value::Dictionary{{ab::kInstantMessageServiceKey, Value("QQ")}})},
                       {ab::kLabelWork, Value(Value::Dictionary{{ab::kInstantMessageUsernameKey, Value("a2")},
                                                                {ab::kInstantMessageServiceKey, Value("QQ")}})}}));
            p.setMultiValue(ab::kPersonRelatedNamesProperty, multi({{ab::kPersonMotherLabel, Value("Mum")}}));
        });
    }
};

TEST_F(ContactInfoModelTest, SecondLineJoinsCompanyDepartmentAndTitle) {
    struct Case {
        const char* company;
        const char* department;
        const char* title;
        std::string second;
    };
    // Blank parts must leave no double or leading space: "Co", "" and "Title" give "Co Title". The
    // single space in the third case counts as blank as well.
    for (const Case& c : std::vector<Case>{{"Co", "Dept", "Title", "Co Dept Title"},
                                           {"Co", "", "Title", "Co Title"},
                                           {"", " ", "Title", "Title"},
                                           {"", "", "", ""}}) {
        const int32_t id = addPerson([&](ab::Person& p) {
            p.setText(ab::kPersonFirstNameProperty, "Bea");
            // An empty string here means that the property is not set at all, whereas the
            // department " " is stored as it is.
            if (*c.company) p.setText(ab::kPersonOrganizationProperty, c.company);
            if (*c.department) p.setText(ab::kPersonDepartmentProperty, c.department);
            if (*c.title) p.setText(ab::kPersonJobTitleProperty, c.title);
        });
        auto model = ContactInfoModelUtil::getContactInfoModelByPersonId(id);
        EXPECT_EQ(ContactInfoModel::kKnownContact, model->infoType);
        EXPECT_EQ("Bea", model->firstStr.value_or("?"));
        // The fallback "?" keeps the last case strict: an existing person without any of the three
        // parts has an empty second line, not a missing one.
        EXPECT_EQ(c.second, model->secondStr.value_or("?"));
    }
    // No record: no header texts, the default photo.
    auto missing = ContactInfoModelUtil::getContactInfoModelByPersonId(4242);
    // The requested id is kept in the model even though no record was found.
    EXPECT_EQ(4242, missing->personId);
    EXPECT_FALSE(missing->firstStr);
    EXPECT_FALSE(missing->secondStr);
    EXPECT_TRUE(isDefaultPhoto(missing->photoImage));
    EXPECT_FALSE(missing->bgImage);
}

TEST_F(ContactInfoModelTest, RowsOfAFullContactInTheirOrder) {
    const int32_t id = addFullContact();
    const int32_t a = Group::addNewGroupByGroupName("A");
    const int32_t b = Group::addNewGroupByGroupName("B");
    // The unknown group sits between the two real ones, so the expected "A, B" also shows that
    // skipping it leaves no empty entry or extra comma.
    ContactGroupDBA::addGroupMember(id, 0, a);
    ContactGroupDBA::addGroupMember(id, 0, 9999);  // no such group: skipped
    ContactGroupDBA::addGroupMember(id, 0, b);

    // Looked up instead of written out, so the test does not depend on the wording of the number
    // data. If it were empty, the expected label below would not test the attribution at all.
    const std::string attribution = PhoneNumber::sharedInstance()->getNumberAttribution("138 0013 8000").value_or("");
    ASSERT_FALSE(attribution.empty());
    // All numbers come first, then a single FaceTime row for the whole contact. The number "12"
    // has no attribution, so its label stands without brackets.
    EXPECT_EQ((std::vector<CellRow>{{0, FormatPhoneNumber::formatPhoneNumber("13800138000"),
                                     "mobile (" + attribution + ")", std::nullopt},
                                    {0, "12", "home", std::nullopt},
                                    {1, "FaceTime", std::nullopt, std::nullopt}}),
              table(ContactInfoModelUtil::getPhoneNumberArrayByPersonId(id)));

    // Must be set before the rows are built, because the address row's link contains this host.
    AppConfiguration::setMapHost("maps.example.test");
    const auto rows = table(ContactInfoModelUtil::getSubArrayByPersonId(id));
    // The two e-mail rows come first, which puts the birthday at index 2. Its text is taken from
    // the result itself and only required to be non-empty, so the date format is not fixed here.
    const std::string birthday = std::get<1>(rows.at(2));
    EXPECT_EQ((std::vector<CellRow>{
                  {2, "ann@example.org", "work", std::nullopt},
                  {2, "a@b.c", "contact_info_email", std::nullopt},
                  {3, birthday, "Birthday", std::nullopt},
                  {4, "A, B", "Groups", std::nullopt},
                  {5, "Edit note", "Note", std::nullopt},
                  {6, "example.org", "home", "http://example.org"},
                  {6, "ftp://x.org", "work", "ftp://x.org"},
                  {7, "1 Main St,北京", "home", "https://maps.example.test/maps?q=1%20Main%20St%2C%E5%8C%97%E4%BA%AC"},
                  {8, "w", "Sina Weibo", "http://w.example"},
                  {9, "QQ", "IM", std::nullopt},
                  {9, "QQ (a2)", "IM", std::nullopt},
                  {10, "Mum", "mother", std::nullopt},
              }),
              rows);
    EXPECT_FALSE(birthday.empty());
}

TEST_F(ContactInfoModelTest, ABareContactHasFaceTimeAndTheTwoEditRows) {
    const int32_t id = addPerson([](ab::Person& p) { p.setText(ab::kPersonFirstNameProperty, "C"); });
    EXPECT_EQ((std::vector<CellRow>{{1, "FaceTime", std::nullopt, std::nullopt}}),
              table(ContactInfoModelUtil::getPhoneNumberArrayByPersonId(id)));
    // The group and note rows appear even when there is nothing to show, since they are the way to
    // start editing. Their main text is then the invitation to edit.
    EXPECT_EQ(
        (std::vector<CellRow>{{4, "Edit groups", "Groups", std::nullopt}, {5, "Edit note", "Note", std::nullopt}}),
        table(ContactInfoModelUtil::getSubArrayByPersonId(id)));
    // Zero, a negative id and an id without a record give no rows, not even the FaceTime and edit
    // rows of a bare contact.
    for (int32_t none : {0, -1, 4242}) {
        EXPECT_TRUE(ContactInfoModelUtil::getPhoneNumberArrayByPersonId(none).empty());
        EXPECT_TRUE(ContactInfoModelUtil::getSubArrayByPersonId(none).empty());
    }
}

TEST_F(ContactInfoModelTest, NumberPageHeaderFollowsTheSimAndTheCallerIdentity) {
    const std::string number = "02087654321";
    const std::string attribution = PhoneNumber::sharedInstance()->getNumberAttributionWithType(number, 1).value_or("");
    ASSERT_FALSE(attribution.empty());
    // Without a stored identity the number is the first line and its attribution the second.
    auto plain = ContactInfoModelUtil::getContactInfoModelByPhoneNumber(number);
    EXPECT_EQ(ContactInfoModel::kUnknownNumber, plain->infoType);
    EXPECT_EQ(0, plain->personId);
    EXPECT_EQ(number, plain->firstStr.value_or(""));
    EXPECT_EQ(attribution, plain->secondStr.value_or(""));
    EXPECT_EQ((std::vector<CellRow>{{0, number, attribution, std::nullopt}}),
              table(ContactInfoModelUtil::getPhoneNumberArrayByPhoneNumber(number)));

    // A named identity with a category: name, number, category.
    ASSERT_TRUE(CallerDBA::addCallers({record(CallerIDModel::cacheKey(number), "Shop", 1, "express")}));
    // The name takes the first line and pushes the number down to the second, where the category
    // follows it in place of the attribution.
    auto named = ContactInfoModelUtil::getContactInfoModelByPhoneNumber(number);
    EXPECT_EQ("Shop", named->firstStr.value_or(""));
    EXPECT_EQ(number + " express", named->secondStr.value_or(""));

    // A number without attribution and with only a category: the category alone.
    const std::string odd = "123456";
    // Makes sure that this number has no attribution, so the category expected below has nothing
    // it could be joined to.
    ASSERT_EQ("", PhoneNumber::sharedInstance()->getNumberAttributionWithType(odd, 1).value_or(""));
    ASSERT_TRUE(CallerDBA::addCallers({record(CallerIDModel::cacheKey(odd), "", 1, "fraud")}));
    auto typed = ContactInfoModelUtil::getContactInfoModelByPhoneNumber(odd);
    // An identity with an empty name does not replace the number on the first line.
    EXPECT_EQ(odd, typed->firstStr.value_or(""));
    EXPECT_EQ("fraud", typed->secondStr.value_or("?"));

    // Not a Chinese SIM: number and attribution, whatever the identity.
    platform::Carrier foreign;
    foreign.mobileCountryCode = "310";
    foreign.mobileNetworkCode = "410";
    // The carrier is set in the telephony layer and also in the number library, where country and
    // network code are joined: "310" and "410" give "310410". The "Shop" record is still stored at
    // this point, yet the first line goes back to the number.
    platform::Telephony::setCarrier(foreign);
    PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("310410", "310410", "",
                                                                                          false);
    auto abroad = ContactInfoModelUtil::getContactInfoModelByPhoneNumber(number);
    EXPECT_EQ(number, abroad->firstStr.value_or(""));
}

TEST_F(ContactInfoModelTest, CallsOfAContactAndOfANumberByDay) {
    // 12:00 on 2015-03-07 in the device's zone.
    const int64_t today = midnight(2015, 3, 7);
    clock().setWallTime(static_cast<double>(today + 12 * 3600));
    const int32_t id = addPerson([](ab::Person& p) { p.setText(ab::kPersonFirstNameProperty, "D"); });
    // The calls run from 01:00:00 to 01:02:29 today, one a second, so the last one added is the
    // newest.
    for (int i = 0; i < 150; ++i) addRow(id, "13900139000", 0, static_cast<int32_t>(today + 3600 + i));
    // 00:01 two days before, which is why the second group below is dated 2015-03-05.
    addRow(id, "13900139000", 0, static_cast<int32_t>(today - 2 * 86400 + 60));
    auto calls = ContactInfoModelUtil::getCallDataListByPersonId(id);
    // All 151 calls come back: the list is not cut at a round number such as 100 or 150.
    ASSERT_EQ(151u, calls.size());
    // The newest call, with i = 149, is at the front. The grouping by day relies on this order.
    EXPECT_EQ(today + 3600 + 149, calls.front()->callTime);
    auto days = ContactInfoModelUtil::getCallListByPersonId(id);
    ASSERT_EQ(2u, days.size());
    EXPECT_EQ("Today", days[0]->dateStr);
    EXPECT_EQ(150u, days[0]->dateArray.size());
    EXPECT_EQ("2015-03-05", days[1]->dateStr);

    // Four rows test the match by number: the plain form yesterday, the form with +86 today, the
    // same number filed under a contact, and a number one digit longer. The last two are the
    // newest, so if either matched it would be first in today's group, where the +86 row is
    // expected.
    addRow(-1, "13800138000", 0, static_cast<int32_t>(today - 86400));
    addRow(-1, "+8613800138000", 0, static_cast<int32_t>(today + 60));
    addRow(id, "13800138000", 0, static_cast<int32_t>(today + 70));
    addRow(-1, "138001380009", 0, static_cast<int32_t>(today + 80));
    auto ofNumber = ContactInfoModelUtil::getCallListByPhoneNumber("13800138000");
    ASSERT_EQ(2u, ofNumber.size());
    EXPECT_EQ("Today", ofNumber[0]->dateStr);
    EXPECT_EQ("+8613800138000", *ofNumber[0]->dateArray.at(0)->number);
    EXPECT_EQ("Yesterday", ofNumber[1]->dateStr);

    // Days split by another day make two groups of the same text.
    auto split = ContactInfoModelUtil::generateCallLogList({calls[0], calls[150], calls[1]});
    // Only neighbouring calls are joined, so the input has to be sorted by time. Here today, two
    // days ago and today again give three groups, the first and last with the same text.
    ASSERT_EQ(3u, split.size());
    EXPECT_EQ(split[0]->dateStr, split[2]->dateStr);
}

TEST_F(ContactInfoModelTest, DayAndTimeTexts) {
    const int64_t today = midnight(2015, 3, 7);
    clock().setWallTime(static_cast<double>(today + 60));  // 00:01
    struct Case {
        int64_t time;
        std::string text;
    };
    // The clock stands one minute past midnight, so a call two minutes old can already be
    // "Yesterday": the calendar day counts, not the elapsed time. The dates around New Year would
    // expose a formatter using the week-based year, as 2014-12-29 lies in the first ISO week of
    // 2015.
    for (const Case& c : std::vector<Case>{{today - 60, "Yesterday"},           // 23:59 yesterday
                                           {today, "Today"},                    // 00:00:00 today
                                           {today + 86400 * 3, "Today"},        // a future call
                                           {today - 86400 - 60, "2015-03-05"},  // 23:59 two days ago
                                           {midnight(2014, 12, 29) + 10, "2014-12-29"},
                                           {midnight(2014, 12, 31) + 10, "2014-12-31"},
                                           {midnight(2015, 1, 1) + 10, "2015-01-01"}}) {
        EXPECT_EQ(c.text, ContactInfoUtil::getDateStr(c.time)) << c.time;
        // The second way to get a day text must agree with getDateStr in every case.
        ContactDayTexts texts;
        EXPECT_EQ(c.text, texts.textOf(c.time)) << c.time;
    }

    // Across a daylight-saving change: the day after the clocks went forward is 23 hours
    // long, and a call early on it is still "Yesterday" seen late the next day.
    platform::Device::setTimeZoneName("Europe/Berlin");
    const int64_t shortDay = midnight(2015, 3, 29, "Europe/Berlin");
    const int64_t nextDay = midnight(2015, 3, 30, "Europe/Berlin");
    ASSERT_EQ(23 * 3600, nextDay - shortDay);
    clock().setWallTime(static_cast<double>(nextDay + 86400 - 30 * 60));  // 23:30 on the 30th
    EXPECT_EQ("Yesterday", ContactInfoUtil::getDateStr(shortDay + 10));
    // This is 23:59:50 on the 28th. Going back a fixed 86400 seconds from midnight on the 30th
    // would reach 23:00 on the 28th and wrongly count this call as yesterday's.
    EXPECT_EQ("2015-03-28", ContactInfoUtil::getDateStr(shortDay - 10));
    // After the clocks went back the day has 25 hours: 00:10 is "Today" at 23:50.
    const int64_t longDay = midnight(2015, 10, 25, "Europe/Berlin");
    clock().setWallTime(static_cast<double>(longDay + 25 * 3600 - 600));
    // The two moments are 24 hours and 40 minutes apart and still on the same calendar day.
    EXPECT_EQ("Today", ContactInfoUtil::getDateStr(longDay + 600));
    // Beyond 2038.
    const int64_t late = midnight(2040, 6, 1, "Europe/Berlin");
    // These seconds no longer fit a signed 32-bit integer, so the whole path has to stay 64 bits
    // wide.
    clock().setWallTime(static_cast<double>(late + 3600));
    EXPECT_EQ("Yesterday", ContactInfoUtil::getDateStr(late - 3600));

    // The device zone has to be put back first, because the offsets below are counted from a
    // midnight in this zone.
    platform::Device::setTimeZoneName(kZone);
    // The word for the part of the day changes at exactly 12:00, while the digits stay on the
    // 24-hour clock, as in 23:59.
    for (const auto& [offset, text] :
         std::vector<std::pair<int64_t, std::string>>{{5 * 60, "contact_info_morning 00:05"},
                                                      {11 * 3600 + 59 * 60, "contact_info_morning 11:59"},
                                                      {12 * 3600, "contact_info_afternoon 12:00"},
                                                      {23 * 3600 + 59 * 60, "contact_info_afternoon 23:59"}})
        EXPECT_EQ(text, ContactInfoUtil::getTimeStr(today + offset));
}

TEST_F(ContactInfoModelTest, PicturesAndPersonColours) {
    // An unknown number and an invalid person id get the default photo, but no background.
    EXPECT_TRUE(isDefaultPhoto(ContactInfoUtil::getPhotoImageByPhoneNumber("95555")));
    EXPECT_TRUE(isDefaultPhoto(ContactInfoUtil::getPhotoImageByPersonId(-1)));
    EXPECT_FALSE(ContactInfoUtil::getBgImageByPersonId(-1));

    // A cached contact with its own photo: that photo, and its blurred form behind the header.
    platform::ImageContext::begin({40, 40}, true, 1);
    // Painting only the left 20 of 40 points gives a hard vertical edge, which the blur must
    // visibly soften.
    platform::GraphicsContext::current()->setFillColor(platform::Color::redColor());
    platform::GraphicsContext::current()->fillRect({0, 0, 20, 40});
    auto photo = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    const int32_t id = addPerson([&](ab::Person& p) {
        p.setText(ab::kPersonFirstNameProperty, "P");
        p.setImageData(photo->pngData());
    });
    // The record alone is not enough: the photo is looked up only for people in the contact cache.
    ContactCacheDataManager::instance()->addItemByID(
        ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, "P", 0, {}));
    auto own = ContactInfoUtil::getPhotoImageByPersonId(id);
    ASSERT_TRUE(own);
    EXPECT_FALSE(isDefaultPhoto(own));
    auto blurred = ContactInfoUtil::getBgImageByPersonId(id);
    ASSERT_TRUE(blurred);
    // The edge between the halves is softened somewhere along a row.
    bool softened = false;
    // Compares one row of pixels over the width both images share, as their sizes may differ. A
    // single changed pixel is enough.
    for (int x = 0; x < std::min(own->pixelWidth(), blurred->pixelWidth()); ++x)
        softened = softened || own->pixelAt(x, 10) != blurred->pixelAt(x, 10);
    EXPECT_TRUE(softened);
    auto model = ContactInfoModelUtil::getContactInfoModelByPersonId(id);
    EXPECT_TRUE(model->bgImage);
    // Not cached: the default photo and no background.
    EXPECT_TRUE(isDefaultPhoto(ContactInfoUtil::getPhotoImageByPersonId(id + 100)));
    EXPECT_FALSE(ContactInfoUtil::getBgImageByPersonId(id + 100));
    // Positive ids are taken modulo 6, so 1, 7 and 13 all give 1, and 6 gives 0. Ids below zero
    // give 0; a bare C++ remainder would turn -7 into -1, which is no valid index.
    for (const auto& [id, index] :
         std::vector<std::pair<int32_t, int>>{{7, 1}, {1, 1}, {13, 1}, {0, 0}, {-1, 0}, {-7, 0}, {6, 0}, {5, 5}})
        EXPECT_EQ(index, ContactInfoUtil::personColorIndex(id)) << id;
    EXPECT_EQ(ContactInfoUtil::personColor(7), ContactInfoUtil::personColor(1));
    EXPECT_NE(ContactInfoUtil::personColor(7), ContactInfoUtil::personColor(0));
}

}  // namespace
