/*
 * Checks how one reusable search result row picks its titles, colours the matched characters and
 * shows or hides its badge. The fixture puts one person, ID 5, into the contact cache and
 * registers that person's number as a member, so the badge has someone to appear for. Each test
 * builds a search hit, hands it to the cell at creation or through setContactData, and reads back
 * the label that should be visible. Label contents are flattened to pairs of text and colour flag,
 * so an expected highlight is a plain list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/ContactSearchResultCell.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/tests/ContactFixture.h"
#include "app/search/SearchItemModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVDrawRichText.h"
#include "app/uikit/controls/ZVRichLabel.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/ui/Label.h"

namespace {

using Runs = std::vector<std::pair<std::string, bool>>;  // text, coloured

class ContactSearchResultCellTest : public ContactTest {
protected:
    void SetUp() override {
        ContactTest::SetUp();
        // Both managers are shared by the whole process, so they are emptied before the member
        // number and the contact go in; a later reset would wipe what the tests need.
        ContactCacheDataManager::resetForTesting();
        DataBaseModel::instance();
        ZuviMembersManager::resetForTesting();
        // The member number carries the +86 prefix while the cached contact and the hits do not.
        // The badge test depends on both forms being taken as one number.
        EXPECT_TRUE(ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow("+8618600000001", true, false));
        ContactCacheDataModel::Phones phones{std::make_shared<PhoneDataModel>(std::string("18600000001"))};
        ContactCacheDataManager::instance()->addItemByID(
            ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(5, std::string("Zhang Wei"), 0, phones));
    }
    void TearDown() override {
        ZuviMembersManager::resetForTesting();
        ContactCacheDataManager::resetForTesting();
        ContactTest::TearDown();
    }
    // nameHits is a flat list of start and length pairs, while numberHit is a single range counted
    // in the ungrouped digits. A length of 0, as in {0, 0}, stands for no number match.
    static std::shared_ptr<SearchItemModel> hit(int32_t id, std::string name, std::string number,
                                                std::vector<int32_t> nameHits, platform::text::Range numberHit) {
        auto h = std::make_shared<SearchItemModel>();
        h->personID = id;
        h->name = std::move(name);
        h->number = std::move(number);
        h->hitNameInfo = std::move(nameHits);
        h->hitNumberInfo = numberHit;
        return h;
    }
    // The label's runs, each with whether it takes the highlight colour.
    static Runs runs(const ZVRichLabel& label, const platform::Color& highlight) {
        Runs out;
        for (const auto& e : label.elements()) {
            auto t = std::dynamic_pointer_cast<ZVDrawRichText>(e);
            // Elements that are not rich text, and those with no text, are dropped so that only
            // visible runs are compared. A run without a colour of its own counts as not
            // highlighted.
            if (t && !t->str().value_or("").empty())
                out.push_back({*t->str(), t->textColor() && *t->textColor() == highlight});
        }
        return out;
    }
    static platform::Color highlight() {
        return ZVDialerResourceManager::getColorForStyle("highlightLabel_highlight_color")
            .value_or(platform::Color::redColor());
    }
};

TEST_F(ContactSearchResultCellTest, TitlesFollowWhatMatched) {
    auto cell = ContactSearchResultCell::initWithStyle(platform::TableViewCellStyle::Subtitle, "r",
                                                       hit(5, "Zhangwei", "18600000001", {4, 1, 0, 2}, {0, 0}));
    ASSERT_FALSE(cell->nameSingleTitle()->isHidden());
    EXPECT_TRUE(cell->nameTitle()->isHidden());
    // The pairs arrive unsorted: {4, 1} is the "g" and {0, 2} the "Zh". The runs must still come
    // out in text order, with the plain gaps "an" and "wei" between them.
    EXPECT_EQ((Runs{{"Zh", true}, {"an", false}, {"g", true}, {"wei", false}}),
              runs(*cell->nameSingleTitle(), highlight()));
    EXPECT_FALSE(cell->ifFennickUserView());  // free calls off: no badge at all
    EXPECT_DOUBLE_EQ(252, cell->nameSingleTitle()->frame().size.width);

    // Overlapping and nested ranges: one coloured run, no character twice.
    for (const std::vector<int32_t>& hits : {std::vector<int32_t>{0, 3, 1, 3}, std::vector<int32_t>{0, 4, 1, 1}}) {
        // {0, 3} covers characters 0 to 2 and {1, 3} covers 1 to 3, so their union is the first
        // four, "Zhan". {0, 4} with {1, 1} nested inside gives the same union.
        cell->setContactData(hit(5, "Zhangwei", "18600000001", hits, {0, 0}));
        EXPECT_EQ((Runs{{"Zhan", true}, {"gwei", false}}), runs(*cell->nameSingleTitle(), highlight()));
    }

    // A number match: the name above, the number below (grouped) with the matched digits
    // coloured.
    cell->setContactData(hit(5, "Zhang Wei", "18600000001", {}, {3, 4}));
    EXPECT_TRUE(cell->nameSingleTitle()->isHidden());
    EXPECT_EQ("Zhang Wei", cell->nameTitle()->text());
    // The range {3, 4} means digits 3 to 6 of 18600000001, counted from 0. Grouping puts a dash
    // before and after them, and neither dash may be coloured or shift the match.
    EXPECT_EQ((Runs{{"186-", false}, {"0000", true}, {"-0001", false}}), runs(*cell->numberSubtitle(), highlight()));
    // No name: the number alone.
    cell->setContactData(hit(0, "", "01062345678", {}, {0, 3}));
    EXPECT_TRUE(cell->nameTitle()->isHidden());
    EXPECT_EQ((Runs{{"010", true}, {"-62345678", false}}), runs(*cell->numberSingleTitle(), highlight()));
    EXPECT_EQ(0, std::any_cast<std::shared_ptr<SearchItemModel>>(cell->currentData())->personID);
}

TEST_F(ContactSearchResultCellTest, BadgeNarrowsEveryTitleAndAMissingPersonHasNone) {
    UserDefaultsManager::setBoolValueForKey(true, "IS_VOIP_ON");
    // On a screen 320 points wide this is 174, against the 252 a title gets without the badge.
    const double narrow = screenWidth() - 146;
    auto cell = ContactSearchResultCell::initWithStyle(platform::TableViewCellStyle::Subtitle, "r",
                                                       hit(5, "Zhang Wei", "18600000001", {0, 1}, {0, 0}));
    ASSERT_TRUE(cell->ifFennickUserView());
    EXPECT_FALSE(cell->ifFennickUserView()->isHidden());
    EXPECT_DOUBLE_EQ(narrow, cell->nameSingleTitle()->frame().size.width);
    // The same cell is given new data for each layout, so every title has to be narrowed again,
    // not only the one shown at creation.
    cell->setContactData(hit(5, "Zhang Wei", "18600000001", {}, {0, 3}));
    EXPECT_DOUBLE_EQ(narrow, cell->nameTitle()->frame().size.width);
    EXPECT_DOUBLE_EQ(narrow, cell->numberSubtitle()->frame().size.width);
    cell->setContactData(hit(5, "", "18600000001", {}, {0, 3}));
    EXPECT_DOUBLE_EQ(narrow, cell->numberSingleTitle()->frame().size.width);
    // The badge was visible a moment ago, so a reused cell must hide it and give the title its
    // full 252 points back.
    cell->setContactData(hit(77, "Gone", "13900000000", {0, 1}, {0, 0}));  // not in the cache
    EXPECT_TRUE(cell->ifFennickUserView()->isHidden());
    EXPECT_DOUBLE_EQ(252, cell->nameSingleTitle()->frame().size.width);
}

}  // namespace
