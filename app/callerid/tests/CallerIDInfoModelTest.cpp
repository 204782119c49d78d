// What an identification shows, and how a cloud answer becomes one.
#include <gtest/gtest.h>

#include "app/callerid/CallerIDInfoModel.h"
#include "app/callerid/CloudCallerIdInfo.h"
#include "platform/foundation/testing/TempDevice.h"

namespace {

class CallerIDInfoModelTest : public TempDeviceTest {};

// A name is shown before any type, and a type is shown only when it is a known key, matched with
// its exact case. A type the application does not know makes the identity neither useful nor
// tagged.
TEST_F(CallerIDInfoModelTest, ChoosesTheTextToShow) {
    struct Case {
        const char* name;
        const char* type;
        bool useful;
        bool hasTag;
        std::string shown;
    };
    const std::string crank = platform::Localization::localizedString("crank");
    // If the lookup merely returned the key, the table below could not tell a localized text from
    // a raw key.
    ASSERT_NE("crank", crank);  // the package has a text for it
    for (const Case& c : std::vector<Case>{
             {"Shop", "fraud", true, false, "Shop"},         // a name wins; no tag
             {"", "crank", true, true, crank},               // a known type alone
             {"", "new server category", false, false, ""},  // kept, not useful
             {"", "", false, false, ""},
             {"", "Crank", false, false, ""},  // keys are exact
         }) {
        CallerIDInfoModel m;
        m.name = c.name;
        m.callerType = c.type;
        EXPECT_EQ(c.useful, m.isCallerIdUseful()) << c.name << "/" << c.type;
        EXPECT_EQ(c.hasTag, m.hasTag()) << c.type;
        EXPECT_EQ(c.shown, m.getUsefulString()) << c.type;
        // Asking for the text must not alter the stored type, so an unknown category stays as it
        // was received.
        EXPECT_EQ(c.type, m.callerType);
    }
    CallerIDInfoModel named;
    named.name = "Shop";
    named.callerType = "fraud";
    EXPECT_EQ("", named.localizedTag());
}

TEST_F(CallerIDInfoModelTest, AKeyWithoutTextShowsTheKey) {
    platform::Device::setResourcesDirectory(home_);  // a package without string tables
    // Needed after the folder change, since tables that are already loaded would otherwise go on
    // answering.
    platform::Localization::reload();
    CallerIDInfoModel m;
    m.callerType = "express";
    // "express" has to be a known type for this to hold: an unknown one shows nothing at all.
    EXPECT_EQ("express", m.getUsefulString());
}

// The area code alone decides the level: without one the answer gets level 2, with "10" it gets 5.
// The type plays no part, as the unknown one is kept in both cases.
TEST_F(CallerIDInfoModelTest, CloudAnswersGetLevelTwoOrFiveByAreaCode) {
    CloudCallerIdInfo cloud;
    cloud.phone = "+8613800138000";
    cloud.classifyType = "unknown-type";
    cloud.markCount = 42;
    cloud.isVerified = CloudCallerIdInfo::isVerifiedType("verified");
    auto noArea = CallerIDInfoModel::initWithCloudData(cloud);
    EXPECT_EQ(2, noArea->callerIDCacheLevel);
    EXPECT_EQ(42, noArea->markCount);
    EXPECT_EQ("0", noArea->versionTime);
    EXPECT_TRUE(noArea->isVerified);
    EXPECT_EQ(nullptr, noArea->surveyInfo);
    EXPECT_EQ("unknown-type", noArea->callerType);

    cloud.areaCode = "10";
    // An absent count, unlike the 42 above, must arrive in the model as 0.
    cloud.markCount.reset();
    auto withArea = CallerIDInfoModel::initWithCloudData(cloud);
    EXPECT_EQ(5, withArea->callerIDCacheLevel);  // cached for 30 days although not useful
    EXPECT_FALSE(withArea->isCallerIdUseful());
    EXPECT_EQ(0, withArea->markCount);
    EXPECT_FALSE(CloudCallerIdInfo::isVerifiedType(""));
    // The match is exact, so a capital letter is enough to fail it.
    EXPECT_FALSE(CloudCallerIdInfo::isVerifiedType("Verified"));
}

TEST_F(CallerIDInfoModelTest, KnownTypes) {
    // Adding or removing a known type means changing this count as well.
    EXPECT_EQ(11u, CallerIDInfoModel::knownCallerTypes().size());
    EXPECT_EQ("", CallerIDInfoModel::knownCallerTypeOrEmpty("Fraud"));
    // The space and the slash belong to the key, which must come back whole.
    EXPECT_EQ("book hotel/airline", CallerIDInfoModel::knownCallerTypeOrEmpty("book hotel/airline"));
}

TEST_F(CallerIDInfoModelTest, BlackItemArchivesUnderItsKeys) {
    CloudBlackItem item{true, "10086"};
    auto coded = item.encodeWithCoder();
    // The key name is part of the archive format: renaming it would leave archives already written
    // unreadable under the new name.
    EXPECT_EQ("10086", coded["phone"].stringValue());
    auto back = CloudBlackItem::initWithCoder(coded);
    EXPECT_TRUE(back.isContact);
    EXPECT_EQ("10086", back.phone);
}

}  // namespace
