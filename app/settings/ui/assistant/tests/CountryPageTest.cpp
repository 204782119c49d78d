// The country page: the short list and the full list, the index bar's section map, the
// carrier list sliding in for China, and the carrier page.
#include "AssistantFixture.h"

#include "app/settings/ui/assistant/FeatureGuideSelectCarrierView.h"
#include "app/settings/ui/assistant/FeatureGuideSelectCarrierViewController.h"
#include "app/settings/ui/assistant/FeatureGuideSelectCountryView.h"
#include "app/settings/ui/assistant/SelectCountryViewController.h"
#include "app/numbers/PredefCountriesUtil.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ClearView.h"
#include "app/uikit/controls/ZVItemButton.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Label.h"

namespace {

// Records what the country page hands back, and whether the page was still on top then.
class Listener : public RegisterProtocolDelegate {
public:
    explicit Listener(std::shared_ptr<platform::NavigationController> navigation)
        : navigation_(std::move(navigation)) {}
    // The three overrides leave differently shaped strings: "plain", "China/86" or "China/86/China
    // Unicom". One comparison of the list then shows which callback ran, how often and with what.
    void selectCountry() override { heard.push_back("plain"); }
    void selectCountryWithCountryNameCountryCode(const std::string& name, const std::string& code) override {
        heard.push_back(name + "/" + code);
    }
    void selectCountryWithCountryNameCountryCodeCarrier(const std::string& name, const std::string& code,
                                                        const std::string& carrier) override {
        heard.push_back(name + "/" + code + "/" + carrier);
        // Reads the stack directly rather than through topClass, which would advance the clock and
        // could finish a transition in the middle of the callback.
        pageOnTopWhenTold = navigation_->topViewController()->className() == "SelectCountryViewController";
    }
    std::vector<std::string> heard;
    // Starts as true, so a false value shows that the carrier callback ran and found another page
    // on top.
    bool pageOnTopWhenTold = true;

private:
    std::shared_ptr<platform::NavigationController> navigation_;
};

class CountryPageTest : public AssistantTest {
protected:
    // The delegate, mode and countries are set before the push, so they are in place when the page
    // loads its view. Leaving out the countries passes no dictionary at all, which is a different
    // case from an empty one. Each call also replaces the listener, so what an earlier page
    // reported is no longer in view.
    std::shared_ptr<SelectCountryViewController> open(bool simMode,
                                                      std::optional<platform::Value::Dictionary> countries = {}) {
        listener = std::make_shared<Listener>(navigation);
        auto page = std::make_shared<SelectCountryViewController>();
        page->setDelegate(listener);
        page->setLoadSimSettingData(simMode);
        page->setCountryDict(std::move(countries));
        return push(page);
    }
    // One country in the shape the page's dictionary holds: a nested dictionary with "name" and
    // "code".
    static platform::Value entry(const std::string& name, const std::string& code) {
        return platform::Value(
            platform::Value::Dictionary{{"name", platform::Value(name)}, {"code", platform::Value(code)}});
    }
    std::shared_ptr<Listener> listener;
    // At most one section header above the first row.
    static constexpr double kHeaderRoom = SelectCountryViewController::kSectionHeaderHeight + 1;
};

TEST_F(CountryPageTest, SimModeOffersTheShortListUntilAllCountriesAreAskedFor) {
    auto page = open(true);
    ASSERT_NE(nullptr, page->shortList());
    EXPECT_FALSE(page->shortList()->isHidden());
    EXPECT_EQ(PredefCountriesUtil::top10CountryArray()->size(), page->shortList()->countryData().size());
    EXPECT_TRUE(page->sectionIndexView()->isHidden());
    EXPECT_TRUE(page->keys().empty());  // the full list is not built yet
    EXPECT_EQ(platform::L("All countries or regions"),
              page->moreButton()->titleForState(platform::ControlState::Normal).value_or(""));

    page->moreButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_TRUE(page->shortList()->isHidden());
    EXPECT_TRUE(page->moreButton()->isHidden());
    EXPECT_FALSE(page->sectionIndexView()->isHidden());
    // The full list is grouped by letter, so the groups are added up. A country left out, or filed
    // under two letters, would make the sum differ from the dictionary's size.
    size_t listed = 0;
    for (const auto& [letter, list] : page->allCountries()) listed += list.size();
    EXPECT_EQ(PredefCountriesUtil::allCountryDict()->size(), listed);
    // Makes the count above meaningful: a page that had loaded the partial dictionary could not
    // reach the same sum.
    EXPECT_GT(PredefCountriesUtil::allCountryDict()->size(), PredefCountriesUtil::partialCountryDict()->size());
    EXPECT_TRUE(std::is_sorted(page->keys().begin(), page->keys().end()));
    // The bar scrolls the list: "Z" to the last section.
    page->beginNavigateSection("Z");
    // Lays the table out before its offset is read, so that the scroll has taken effect.
    page->tableView()->layoutIfNeeded();
    EXPECT_GT(page->tableView()->contentOffset().y, 0);
    // Compared with the last key and not with "Z", since the letter view shows the section
    // reached, whichever key was touched.
    EXPECT_EQ(page->keys().back(), page->clearView()->key());
    page->beginNavigateSection("#");
    EXPECT_LT(page->tableView()->contentOffset().y, CountryPageTest::kHeaderRoom);

    // Another country from the full list: name and code, and the page closes.
    auto& table = *page->tableView();
    page->didSelectRowAtIndexPath(table, {0, 0});
    EXPECT_EQ(1u, listener->heard.size());
    EXPECT_EQ("ViewController", topClass());
}

// A key without a section of its own falls back to the closest one before it: with A, C and D
// present, "B" leads to A at 0 and "Z" to D at 2. Keys with nothing before them, such as "#", lead
// to the first section.
TEST_F(CountryPageTest, IndexBarKeysGoToTheNearestEarlierSection) {
    platform::Value::Dictionary three{
        {"d", entry("Denmark", "45")}, {"a", entry("Andorra", "376")}, {"c", entry("Chad", "235")}};
    auto page = open(false, three);
    // The entries are written in the order D, A, C; the sections must come out sorted all the
    // same, as the fallback depends on that order.
    EXPECT_EQ((std::vector<std::string>{"A", "C", "D"}), page->keys());
    // Each pair is a touched key and the index expected in keys(). "*" goes to the last section,
    // while "#" and the heart go to the first.
    const std::pair<const char*, int> cases[] = {{"A", 0}, {"B", 0}, {"C", 1}, {"Z", 2}, {"*", 2}, {"#", 0}, {"♡", 0}};
    page->addClearView();
    for (const auto& [key, section] : cases) {
        page->beginNavigateSection(key);
        EXPECT_EQ(page->keys()[section], page->clearView()->key()) << key;
    }
    // The letter view is on the page only while the bar is in use: addClearView puts it there,
    // move sets its top edge, and endNavigateSection takes it off again.
    EXPECT_EQ(page->view(), page->clearView()->superview());
    EXPECT_DOUBLE_EQ(0.7, page->clearView()->alpha());
    page->move(200);
    EXPECT_EQ(200, page->clearView()->frame().origin.y);
    page->endNavigateSection();
    EXPECT_EQ(nullptr, page->clearView()->superview());

    // In the plain mode a row only says that a country was chosen.
    page->didSelectRowAtIndexPath(*page->tableView(), {1, 0});
    EXPECT_EQ(std::vector<std::string>{"plain"}, listener->heard);
}

// The dictionary is passed but empty, so even the fallback to section 0 has nothing to point at.
// The lookup has to stop before it indexes the keys or scrolls the table.
TEST_F(CountryPageTest, AnEmptyListHasNoSectionsAndTheBarDoesNothing) {
    auto page = open(false, platform::Value::Dictionary{});
    EXPECT_EQ(0, page->tableView()->numberOfSections());
    page->addClearView();
    page->beginNavigateSection("A");
    EXPECT_EQ("", page->clearView()->key());
}

TEST_F(CountryPageTest, ChinaSlidesInTheCarriersAndACarrierClosesThePageBeforeTheDelegateHears) {
    auto page = open(true);
    // Calls the page's own handler as the short list would. For China the choice is not finished
    // yet: the delegate hears nothing until a carrier is picked as well.
    page->selectCountryWithCountryNameCountryCode("China", "86");
    auto carriers = page->carrierList();
    ASSERT_NE(nullptr, carriers);
    EXPECT_EQ(platform::L("Select SIM Carrier"), page->titleLabel()->text());
    EXPECT_EQ(FeatureGuideSelectCarrierView::chinaCarriers(), carriers->datas());
    // The slide: from the bottom of the application frame up to below the header, 0.2 s.
    auto records = platform::Animator::shared().recordsForView(*carriers);
    // An assertion and not an expectation, because front() on an empty list is undefined.
    ASSERT_FALSE(records.empty());
    const auto& move = records.front();
    EXPECT_DOUBLE_EQ(0.2, move.duration);
    // The options are a set of bits, so the curve is tested with a mask and other options may be
    // present.
    EXPECT_NE(0u, move.options & platform::AnimationOption::CurveEaseOut);
    // The recorded positions are those of the view's centre, so half the height is added to each
    // expected top edge. A list 400 high resting at 64 would end at 264.
    const double half = carriers->frame().size.height / 2;
    EXPECT_DOUBLE_EQ(applicationFrameHeight() + half, move.from.v[1]);
    EXPECT_DOUBLE_EQ(headerBarHeight() + half, move.to.v[1]);
    // Moves the clock past the slide, after which the frame gives the resting place.
    settle();
    EXPECT_EQ(headerBarHeight(), carriers->frame().origin.y);
    EXPECT_TRUE(listener->heard.empty());

    // Row 1 is China Unicom, and its name is joined to the country chosen earlier, so a single
    // callback carries all three values.
    carriers->didSelectRowAtIndexPath(*carriers->tableView(), {0, 1});
    EXPECT_EQ(std::vector<std::string>{"China/86/China Unicom"}, listener->heard);
    // The page has left the stack by the time the callback runs, so a delegate that looks at the
    // stack, or pushes onto it, does not meet the country page there.
    EXPECT_FALSE(listener->pageOnTopWhenTold);

    // Back from the short list hands nothing back.
    listener->heard.clear();
    // This open installs a new listener, so the empty list checked below belongs to the second
    // page alone.
    page = open(true);
    page->gotoBack();
    EXPECT_EQ("ViewController", topClass());
    EXPECT_TRUE(listener->heard.empty());
}

TEST_F(CountryPageTest, TheCarrierPageHandsOverItsChoiceAndCloses) {
    // The second pass sets no block: the page must then skip the call and still close.
    for (bool withCallback : {true, false}) {
        std::vector<std::string> chosen;
        auto page = std::make_shared<FeatureGuideSelectCarrierViewController>();
        if (withCallback) page->setSelectRowBlock([&](const std::string& c) { chosen.push_back(c); });
        push(page);
        auto& list = *page->carrierList();
        EXPECT_EQ(3, list.tableView()->numberOfRowsInSection(0));
        // Builds the rows first, so that the cell asked for on the next line exists.
        list.tableView()->layoutIfNeeded();
        EXPECT_EQ(platform::L("China Telecom"), list.tableView()->cellForRowAtIndexPath({0, 2})->textLabel()->text());
        list.didSelectRowAtIndexPath(*list.tableView(), {0, 2});
        // The block gets the plain name "China Telecom", while the row shows its localised form.
        // Callers can therefore store the value whatever the language.
        EXPECT_EQ(withCallback ? std::vector<std::string>{"China Telecom"} : std::vector<std::string>{}, chosen);
        EXPECT_EQ("ViewController", topClass());
    }
}

}  // namespace
