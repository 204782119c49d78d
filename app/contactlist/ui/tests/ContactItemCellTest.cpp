/*
 * Checks how a contact row turns a cached contact and a display type into texts, label frames and
 * a badge, and how it reacts to taps. Each test builds a contact model, fills the fixture's one
 * cell with it and reads the labels back. A fake clock keeps the creation dates predictable. The
 * contact cache and the product-user list are shared singletons, reset before and after each test.
 * The tap test also needs its contact in that cache, because the check flag is kept there as well
 * as in the cell.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/contactlist/ui/ContactItemCell.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/tests/ContactFixture.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVDrawRichText.h"
#include "app/uikit/controls/ZVRichLabel.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

using platform::L;

// What a rich label shows, its runs joined.
std::string shown(const std::shared_ptr<ZVRichLabel>& label) {
    std::string out;
    // Elements that are not text are passed over, and a text element without a string adds
    // nothing.
    for (const auto& e : label->elements())
        if (auto t = std::dynamic_pointer_cast<ZVDrawRichText>(e)) out += t->str().value_or("");
    return out;
}

class Taps : public ContactItemCellProtocol {
public:
    void clickCell(ContactItemCell&) override { ++clicks; }
    int clicks = 0;
};

class ContactItemCellTest : public ContactTest {
protected:
    void SetUp() override {
        ContactTest::SetUp();
        clock = std::make_shared<platform::FakeClock>(1'700'000'000.0);
        platform::Clock::install(clock);
        ContactCacheDataManager::resetForTesting();
        DataBaseModel::instance();
        ZuviMembersManager::resetForTesting();
        // The number is registered with its country code, while the test contacts carry
        // 18600000001 without it. The badge cases therefore rely on the two forms being matched.
        EXPECT_TRUE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow("+8618600000001", true, false));
        taps = std::make_shared<Taps>();
        cell = ContactItemCell::initWithStyle(platform::TableViewCellStyle::Default, "row", 0, false, taps,
                                              {screenWidth() - 24, 50});
    }
    void TearDown() override {
        // Anything due within these ten seconds runs while the cell still exists.
        platform::EventInjector::advanceClock(10);
        cell.reset();
        window.reset();
        ZuviMembersManager::resetForTesting();
        ContactCacheDataManager::resetForTesting();
        ContactTest::TearDown();
    }
    static std::shared_ptr<ContactCacheDataModel> contact(int32_t id, const std::string& name,
                                                          const std::vector<std::string>& numbers) {
        ContactCacheDataModel::Phones phones;
        // The model is only built here, not entered in the cache; the tap test does that itself.
        for (const auto& n : numbers) phones.push_back(std::make_shared<PhoneDataModel>(n));
        return ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, name, 0, phones);
    }
    // The created date that many days before the clock's now, as the cache stores it.
    static std::string daysAgo(double days) {
        // Taken from the fake clock, so an expectation computed later from the same now agrees to
        // the second. For 7 days it goes back 7 * 86400 = 604800 seconds.
        return platform::DateFormatter::format(platform::Clock::now() - days * 86400, "yyyy-MM-dd HH:mm:ss");
    }
    // Measured against the screen's width, not the cell's, so a larger gap means a narrower label.
    double rightEdgeGap(const std::shared_ptr<ZVRichLabel>& label) const {
        return screenWidth() - (label->frame().origin.x + label->frame().size.width);
    }

    std::shared_ptr<platform::FakeClock> clock;
    std::shared_ptr<Taps> taps;
    std::shared_ptr<ContactItemCell> cell;
    // Filled only by the tap test. In the others it stays null, and resetting it in TearDown does
    // nothing.
    std::shared_ptr<platform::Window> window;
};

TEST_F(ContactItemCellTest, NameBadgeAndWidths) {
    struct Case {
        const char* what;
        bool voipOn;
        std::vector<std::string> numbers;
        bool badge;
        double gap;
    };
    // The badge needs both the free-call setting and at least one product-user number, at whatever
    // position. When it shows, both labels give up 60 points to make room: the gap grows from 30
    // to 90.
    const Case cases[] = {
        {"free calls off, product user", false, {"18600000001"}, false, 30},
        {"free calls on, product user", true, {"18600000001"}, true, 90},
        {"only the last number qualifies", true, {"13900000000", "18600000001"}, true, 90},
        {"no product-user number", true, {"13900000000"}, false, 30},
        {"no phones", true, {}, false, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The setting is written before each fill. The cell is reused from row to row, so the
        // fourth case also proves that a badge shown by the third is hidden again.
        UserDefaultsManager::setBoolValueForKey(c.voipOn, "IS_VOIP_ON");
        cell->setMemberCellDataWithCacheItemData(contact(5, "Ann", c.numbers), 2);
        EXPECT_EQ(!c.badge, cell->ifFennickUserView()->isHidden());
        EXPECT_DOUBLE_EQ(c.gap, rightEdgeGap(cell->nameLabel()));
        EXPECT_DOUBLE_EQ(c.gap, rightEdgeGap(cell->numberLabel()));
    }
    cell->setMemberCellDataWithCacheItemData(contact(5, "", {}), 0);
    EXPECT_EQ(L("(No name)"), shown(cell->nameLabel()));
    cell->setMemberCellDataWithCacheItemData(nullptr, 0);  // no cached contact
    EXPECT_EQ(L("(No name)"), shown(cell->nameLabel()));
    EXPECT_TRUE(cell->ifFennickUserView()->isHidden());
}

TEST_F(ContactItemCellTest, DisplayTypesChooseTheSecondLine) {
    auto ann = contact(5, "Ann", {"13900000000"});
    ann->setNote(std::string("met at the fair"));
    ann->setCreateDate(daysAgo(13 * 31));
    // These two types have no second line, so the name takes the single-line frame at y 24. Type 1
    // below shows the note and moves the name up to y 12.
    for (int type : {0, 3}) {
        cell->setMemberCellDataWithCacheItemData(ann, type);
        EXPECT_TRUE(cell->numberLabel()->isHidden());
        EXPECT_EQ(cell->frameSingle(), (platform::Rect{62, 24, cell->frameSingle().size.width, 24}));
        EXPECT_DOUBLE_EQ(cell->frameSingle().origin.y, cell->nameLabel()->frame().origin.y);
    }
    cell->setMemberCellDataWithCacheItemData(ann, 1);
    EXPECT_FALSE(cell->numberLabel()->isHidden());
    EXPECT_EQ("met at the fair", shown(cell->numberLabel()));
    EXPECT_DOUBLE_EQ(12, cell->nameLabel()->frame().origin.y);

    cell->setMemberCellDataWithCacheItemData(ann, 2);
    // 13 * 31 = 403 days is more than any year, so the date falls in an earlier year and is shown
    // with it. The 7 days used further down stay within November 2023 on the fake clock, and the
    // year is left out.
    const double created = platform::Clock::now() - 13 * 31 * 86400;
    EXPECT_EQ(L("Creation date") + ": " + platform::DateFormatter::format(created, "yyyy-MM-dd HH:mm"),
              shown(cell->numberLabel()));
    // Changing the model does not by itself update the row; the cell is filled again to pick up
    // the new date.
    ann->setCreateDate(daysAgo(7));
    cell->setMemberCellDataWithCacheItemData(ann, 2);
    EXPECT_EQ(
        L("Creation date") + ": " + platform::DateFormatter::format(platform::Clock::now() - 7 * 86400, "MM-dd HH:mm"),
        shown(cell->numberLabel()));
    ann->setCreateDate(std::string("yesterday"));  // unreadable: an empty second line
    cell->setMemberCellDataWithCacheItemData(ann, 2);
    EXPECT_EQ("", shown(cell->numberLabel()));
}

TEST_F(ContactItemCellTest, TwoTapsFlipTheCachedCheckFlagAndRestoreIt) {
    auto ann = contact(5, "Ann", {"13900000000"});
    // The tap has to find the contact under id 5 in the shared cache, as the test reads the flag
    // back from there.
    ContactCacheDataManager::instance()->addItemByID(ann);
    cell->setMemberCellDataWithCacheItemData(ann, 0);
    window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    cell->setFrame({0, 100, screenWidth(), 56});
    window->addSubview(cell);
    // The row covers y 100 to 156, so 128 is its vertical middle.
    platform::EventInjector::tap({100, 128});
    EXPECT_TRUE(ContactCacheDataManager::instance()->contactCacheItem(5)->isChecked);
    EXPECT_TRUE(cell->isChecked());
    EXPECT_EQ(1, taps->clicks);
    // A second passes so that the next tap counts as a separate one.
    platform::EventInjector::advanceClock(1);
    platform::EventInjector::tap({100, 128});
    // The second tap clears the flag in both places, yet it is still reported to the delegate,
    // which makes two clicks.
    EXPECT_FALSE(ContactCacheDataManager::instance()->contactCacheItem(5)->isChecked);
    EXPECT_FALSE(cell->isChecked());
    EXPECT_EQ(2, taps->clicks);
}

}  // namespace
