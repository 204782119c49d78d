/*
 * Checks where SettingItemActions::perform leads from a settings item: to another screen's page, a
 * settings table or a web page. The fixture shows a plain root page inside a navigation
 * controller; the tests perform an item, let the push settle and then look at the top or the size
 * of the stack. Pages of other screens are stood in for by scoped routes, while table and web
 * pages are the real classes.
 */
#include <gtest/gtest.h>

#include "app/settings/tests/SettingsTestSupport.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/settings/GoDetailSettingItemModel.h"
#include "app/settings/SettingPageModel.h"
#include "app/settings/WebPageSettingItemModel.h"
#include "app/settings/ui/DefaultSettingViewController.h"
#include "app/settings/ui/SettingItemActions.h"
#include "app/uikit/testing/ScopedRoute.h"
#include "app/web/ui/CommonWebViewController.h"

namespace {

class OpeningTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        root = std::make_shared<platform::ViewController>();
        navigation = show(root);
    }
    std::string topClass() {
        // A push may still be under way, so it is left to finish before the top page is read.
        settle();
        return navigation->topViewController()->className();
    }
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<platform::NavigationController> navigation;
};

// The pages of other screens open the same way, through their routes, onto the page's own
// navigation; a route that makes no page pushes nothing.
TEST_F(OpeningTest, OtherScreensPagesOpenThroughTheirRoutes) {
    // The gesture page opens only with this flag set; without it that pass would end in an alert
    // and an unchanged stack.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kContactAccessibility, true);
    auto page = std::make_shared<platform::ViewController>();
    int made = 0;
    // One maker serves all three routes, whatever their type. It holds references to the counter
    // and the page, so changing either variable later changes what the routes do.
    auto maker = [&](const auto&) -> Navigator::Page {
        ++made;
        return page;
    };
    ScopedRoute<route::FeedbackFaq> faq(maker);
    ScopedRoute<route::GestureSettings> gestures(maker);
    ScopedRoute<route::DialAssistant> assistant(maker);
    for (int type : {kSettingPageFeedback, kSettingPageGesture, kSettingPageDialAssistant}) {
        made = 0;
        SettingItemActions::perform(*GoDetailSettingItemModel::itemWithTitlePageType("x", type), *root);
        EXPECT_EQ(1, made) << type;
        // The comma expression settles the push first and only then reads the top page.
        EXPECT_EQ(page, (settle(), navigation->topViewController())) << type;
        // Every pass pushes the same page object, so it has to leave the stack before the next
        // one.
        navigation->popToRootViewController(false);
    }
    // The shared counter cannot tell which route ran. The routes' own lists can: one entry each
    // means that no item type went through another's route.
    EXPECT_EQ(1u, faq.made.size());
    EXPECT_EQ(1u, gestures.made.size());
    EXPECT_EQ(1u, assistant.made.size());

    // The maker now returns null, so the route runs but only the root stays on the stack.
    page = nullptr;
    SettingItemActions::perform(*GoDetailSettingItemModel::itemWithTitlePageType("x", kSettingPageDialAssistant),
                                *root);
    EXPECT_EQ(1u, (settle(), navigation->viewControllers().size()));
}

TEST_F(OpeningTest, GesturePageStaysShutWhileAddressBookAccessIsRefused) {
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kContactAccessibility, false);
    SettingItemActions::perform(*GoDetailSettingItemModel::itemWithTitlePageType("x", kSettingPageGesture), *root);
    settle();
    // Being refused leaves just the root on the stack, and the person is told why by an alert.
    EXPECT_EQ(1u, navigation->viewControllers().size());
    auto alert = frontAlert();
    ASSERT_NE(nullptr, alert);
    EXPECT_EQ("未开启联系人权限", alert->title());
}

TEST_F(OpeningTest, TablePagesGoOntoTheControllersOwnStackOrItsParents) {
    auto item = GoDetailSettingItemModel::itemWithTitlePageType("About", kSettingPageAbout);
    // The page's parent is a navigation controller.
    SettingItemActions::perform(*item, *root);
    ASSERT_EQ("DefaultSettingViewController", topClass());
    // The class name checked just above is what justifies the static cast.
    auto pushed = std::static_pointer_cast<DefaultSettingViewController>(navigation->topViewController());
    EXPECT_EQ(kSettingPageAbout, pushed->model()->pageType);
    // The controller is the navigation controller itself.
    SettingItemActions::perform(*GoDetailSettingItemModel::itemWithTitlePageType("x", kSettingPageCustomizeClick),
                                *navigation);
    // The stack now holds the root, the About page and this one.
    EXPECT_EQ(3u, (settle(), navigation->viewControllers().size()));

    // A page outside any navigation stack shows nothing.
    platform::ViewController loose;
    SettingItemActions::perform(*item, loose);
    // The count is still the three from before: the loose controller has no stack of its own, and
    // the action does not fall back on the one on screen.
    EXPECT_EQ(3u, navigation->viewControllers().size());
}

TEST_F(OpeningTest, WebItemLooksItsAddressUpAsAKey) {
    SettingItemActions::perform(*WebPageSettingItemModel::itemWithTitleUrl("Privacy statement", "Feedback"), *root);
    auto web = std::dynamic_pointer_cast<CommonWebViewController>((settle(), navigation->topViewController()));
    ASSERT_NE(nullptr, web);
    // The item's address text is a key into the localized strings. The second check shows that the
    // key really has an entry, as the first would also hold if the lookup returned the key itself.
    EXPECT_EQ(platform::L("Feedback"), web->url_string());
    EXPECT_NE("Feedback", web->url_string());
    EXPECT_EQ(platform::L("Privacy statement"), web->header_title());

    navigation->popToRootViewController(false);
    // A full address has no entry under its own text and reaches the web page unchanged.
    SettingItemActions::perform(*WebPageSettingItemModel::itemWithTitleUrl("x", "https://127.0.0.1/p.html"), *root);
    web = std::dynamic_pointer_cast<CommonWebViewController>((settle(), navigation->topViewController()));
    ASSERT_NE(nullptr, web);
    EXPECT_EQ("https://127.0.0.1/p.html", web->url_string());
}

}  // namespace
