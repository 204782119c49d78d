/*
 * Checks three choices a contact's page offers: a FaceTime call, an Alipay transfer and the group
 * selector. The tests store people through the screens fixture, call the controller with the
 * person's id, answer the sheet, and then look at what came out: the URLs the application opened,
 * or the page pushed on nav_. Two table tests call the text rules behind the links and payees
 * directly, without a sheet. The opened URLs add up within a test, so later checks count on the
 * earlier ones.
 */
#include <gtest/gtest.h>

#include "app/contactinfo/ui/screens/ZVAlipayActionController.h"
#include "app/contactinfo/ui/screens/ZVFacetimeActionController.h"
#include "app/contactinfo/ui/screens/ZVGroupSelectActionController.h"
#include "app/contactinfo/ui/screens/tests/ScreensFixture.h"
#include "app/payments/ui/AlipayUtil.h"
#include "app/foundation/UserDefaultsManager.h"
#include "platform/ui/Application.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/GroupModel.h"
#include "app/contacts/GroupedContactsModel.h"
#include "platform/ui/URLOpener.h"

namespace {

using ChoicesTest = ScreensTest;

// The numbers are listed before the addresses although the address is set first on the person.
TEST_F(ChoicesTest, FaceTimeOffersNumbersInDigitsThenAddressesAndOpensTheChosenOne) {
    const int32_t id = addPerson([&](ab::Person& p) {
        p.setText(ab::kPersonFirstNameProperty, "F");
        p.setMultiValue(ab::kPersonEmailProperty, multi({{std::nullopt, platform::Value("f@x.cn")}}));
        // Brackets, spaces and hyphens are dropped while a hash or a leading plus stays, so "(010)
        // 123-45 #6" is offered as "01012345#6".
        p.setMultiValue(ab::kPersonPhoneProperty, multi({{std::nullopt, platform::Value("(010) 123-45 #6")},
                                                         {std::nullopt, platform::Value("+86 138")}}));
    });
    auto controller = ZVFacetimeActionController::controller();
    controller->chooseFacetimeActionByPersonIdPresentedBy(id, nav_);
    EXPECT_EQ((std::vector<std::string>{"01012345#6", "+86138", "f@x.cn", "Cancel"}), frontTitles());
    // Cancel is answered before the two real choices, so the list of exactly two opened URLs also
    // proves that Cancel opens nothing.
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Cancel"));
    controller->chooseFacetimeActionByPersonIdPresentedBy(id, nav_);
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("01012345#6"));
    controller->chooseFacetimeActionByPersonIdPresentedBy(id, nav_);
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("f@x.cn"));
    // The hash has to become %23, since a bare one would start the URL's fragment and cut the
    // number short.
    EXPECT_EQ((std::vector<std::string>{"facetime://01012345%236", "facetime://f@x.cn"}),
              platform::Application::sharedApplication().openedURLs());

    // With neither a number nor an address there is nothing to choose, so an alert takes the place
    // of the sheet.
    const int32_t none = addPerson([](ab::Person& p) { p.setText(ab::kPersonFirstNameProperty, "N"); });
    controller->chooseFacetimeActionByPersonIdPresentedBy(none, nav_);
    EXPECT_EQ("contact_info_no_facetime", frontAlertTitle());
}

TEST_F(ChoicesTest, FaceTimeLinksAreCheckedAndEncoded) {
    struct Case {
        const char* entry;
        std::optional<std::string> link;
    };
    // No link means the entry is refused. Plus, star and at sign pass unchanged, while a hash,
    // question mark or equals sign is percent-encoded. A blank inside an address, an empty entry,
    // and text that is neither a number nor an address are refused, which also keeps an entry from
    // bringing a scheme of its own.
    for (const Case& c :
         {Case{"+8613800000000", "facetime://+8613800000000"}, Case{"*21#", "facetime://*21%23"},
          Case{"a b@x.cn", std::nullopt}, Case{"a?b=1@x.cn", "facetime://a%3Fb%3D1@x.cn"},
          Case{"zuvi://callNumber:1", std::nullopt}, Case{"", std::nullopt}, Case{"no-at.example", std::nullopt}})
        EXPECT_EQ(c.link, ZVFacetimeActionController::facetimeLink(c.entry)) << c.entry;
}

TEST_F(ChoicesTest, AlipayTransfersToTheOnlyMobileOrOffersTheChoice) {
    // Alipay installed, the confirmation turned off: each transfer opens at once.
    platform::Application::sharedApplication().registerURLScheme("alipays");
    UserDefaultsManager::setBoolValueForKey(true, "NO_PAY_CONFIRM_PROMPT");
    // Reads the whole log of opened URLs and keeps what follows "mobileNo=", nine characters long,
    // so an entry reads "13900001111&userName=One". The list grows through the test and is not
    // cleared between transfers.
    auto transfers = [] {
        std::vector<std::string> out;
        for (const auto& url : platform::Application::sharedApplication().openedURLs())
            if (url.starts_with("alipays://")) out.push_back(url.substr(url.find("mobileNo=") + 9));
        return out;
    };
    auto controller = ZVAlipayActionController::controller();
    const int32_t one =
        personWithPhones("One", {{std::string(ab::kPhoneMobileLabel), platform::Value("+86 139 0000 1111")},
                                 {std::string(ab::kLabelHome), platform::Value("010-12345678")}});
    const int32_t two = personWithPhones("Two", {{std::string(ab::kPhoneMobileLabel), platform::Value("13900001111")},
                                                 {std::string(ab::kLabelWork), platform::Value("15900002222")}});
    const int32_t none = personWithPhones("None", {{std::string(ab::kLabelHome), platform::Value("010-12345678")}});
    // A landline alone gives no payee, so nothing is opened.
    controller->doAlipayActionByPersonId(none);
    EXPECT_TRUE(transfers().empty());
    // Only one of the two numbers is a mobile, so the transfer starts without a choice, with the
    // country code and blanks removed.
    controller->doAlipayActionByPersonId(one);
    EXPECT_EQ((std::vector<std::string>{"13900001111&userName=One"}), transfers());

    controller->doAlipayActionByPersonId(two);
    auto choice = controller->numberChoosePopUp();
    ASSERT_TRUE(choice);
    // The sheet's content holds two entries for each number, four here, so index 2 is the first
    // entry of the second number.
    EXPECT_EQ(2u * 2, choice->contentArray().size());
    EXPECT_EQ("15900002222", choice->contentArray()[2]);
    controller->doAlipayActionByPersonId(one);  // ignored while choosing
    EXPECT_EQ(1u, transfers().size());
    // Row 1 is the second number. The click is reported straight to the controller, with the
    // attached value the sheet keeps for that row.
    controller->doClickOnPopUpSheet(1, ZVAlipayActionController::kChoiceType, choice->attachInfo(1));
    // The controller lets go of the sheet once a number is chosen.
    EXPECT_FALSE(controller->numberChoosePopUp());
    EXPECT_EQ("15900002222&userName=Two", transfers().back());
    // The click did not pass through the sheet, so the test takes the view down itself.
    choice->removeFromSuperview();
}

TEST_F(ChoicesTest, AlipayNumbersAreMainlandMobiles) {
    struct Case {
        const char* text;
        std::optional<std::string> payee;
    };
    // The prefixes +86 and 0086 are removed and full-width digits are turned into plain ones. A
    // single leading zero, another country code and the two listed numbers 13800138000 and
    // 17900001111 give no payee, although both have eleven digits.
    for (const Case& c :
         {Case{"+86 139-0000-1111", "13900001111"}, Case{"0086 13900001111", "13900001111"},
          Case{"013900001111", std::nullopt}, Case{"13800138000", std::nullopt}, Case{"17900001111", std::nullopt},
          Case{"+1 13900001111", std::nullopt}, Case{"１３９００００１１１１", "13900001111"}})
        EXPECT_EQ(c.payee, AlipayUtil::extractAlipayPhoneNumber(std::string(c.text))) << c.text;
}

TEST_F(ChoicesTest, TheGroupChoiceHandsTheMakerTheSavedGroupsMarkedForThePerson) {
    const int32_t id = personWithPhones("G", {});
    const int32_t friends = GroupModel::pseudoSingletonInstance()->addGroup("Friends");
    const int32_t work = GroupModel::pseudoSingletonInstance()->addGroup("Work");
    ASSERT_GT(friends, 0);
    ASSERT_GT(work, 0);
    GroupedContactsModel::addMembersById(id, work);
    // The model is dropped and loaded again, so the rows come from the saved groups and not from
    // what addGroup left in memory.
    GroupModel::resetForTesting();
    GroupModel::pseudoSingletonInstance()->loadSortedGroups();
    auto controller = ZVGroupSelectActionController::controller();

    // No page made: nothing opens.
    EXPECT_FALSE(controller->selectGroupByPersonIdPushedByDelegate(id, nav_, controller));
    // Kept to show later that a page really was pushed on top of it.
    const auto root = nav_->topViewController();

    int32_t madeFor = 0;
    std::shared_ptr<GroupSelectorDelegate> delegate;
    std::vector<std::string> rows;
    // Stands in for the page maker: it records its arguments and writes each row as a plus or
    // minus sign with the group's name, then returns an empty page that can be pushed.
    screens_.groupSelector = [&](int32_t personId, std::shared_ptr<GroupSelectorDelegate> d,
                                 FakeGroupSelectorRoute::Rows made) {
        madeFor = personId;
        delegate = std::move(d);
        for (const auto& row : made)
            rows.push_back((row->in_this_group ? "+" : "-") + row->group_data_model->groupName);
        return std::make_shared<platform::ViewController>();
    };
    // The maker returns a page by now, so this false comes from person id 0 and not from a page
    // that could not be made.
    EXPECT_FALSE(controller->selectGroupByPersonIdPushedByDelegate(0, nav_, controller));
    EXPECT_EQ(0, madeFor);
    controller->selectGroupByPersonIdPushedBy(id, nav_);
    settle();
    EXPECT_EQ(id, madeFor);
    // The variant without a delegate passes the controller itself.
    EXPECT_EQ(controller, delegate);
    EXPECT_NE(root, nav_->topViewController());
    // The rows keep the saved order, have no trailing "Ungrouped", and mark only the group the
    // person was added to.
    EXPECT_EQ((std::vector<std::string>{"-Friends", "+Work"}), rows);
    nav_->popViewController(false);
    settle();
}

}  // namespace
