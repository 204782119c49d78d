/*
 * Checks the search row end to end: the city shown beside the bar, the rule that follows a
 * finished location, and what editing and the search key do. The fixture puts a small city list, a
 * network state and a recording page in place, then each test builds a row or a bar on top of
 * them. Results are read from local storage, from the views themselves, and from the fixture's
 * record of opened links and city switches. Much of this state is process-wide, so tear-down has
 * to undo it before the next test starts.
 */
#include <gtest/gtest.h>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/localservices/ui/SearchCellView.h"
#include "app/localservices/ui/SearchRowView.h"
#include "app/localservices/UpdateService.h"
#include "app/localservices/ui/YPUIView.h"
#include "app/localservices/tests/LocalServicesTestSupport.h"
#include "app/uikit/media/ImageUtils.h"
#include "app/web/LocalStorage.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Location.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using platform::Rect;
using platform::Value;

namespace {

// The home page as the search bar sees it: records each dimming asked for.
class RecordingPage : public platform::ViewController, public YPAccessoryControl {
public:
    // Appends instead of overwriting, so a test can assert the order and the number of calls as
    // well as the last value.
    void controlAccessoryView(double alpha) override { alphas.push_back(alpha); }
    std::vector<double> alphas;
};

class SearchViewTest : public LocalServicesTest {
protected:
    // The base set-up runs first and its tear-down last, so this fixture's changes sit inside
    // those of the base class.
    void SetUp() override {
        LocalServicesTest::SetUp();
        // A link without an address is recorded as an empty string, so it still counts as an
        // opening and cannot pass unnoticed.
        ypSetLinkOpenerForTesting([this](const QXUrl& link) { opened.push_back(link.url.value_or("")); });
        AppConfiguration::setYellowPageBaseUrl("https://pages.test/page/");
        // The city list of this device, once the updater has settled.
        auto& service = UpdateService::instance();
        service.restartForTesting();
        service.waitForDeployments();
        const char* cities = R"({"beijing": "北京", "shanghai": "上海", "shenzhen": "深圳", "wulumuqi": "乌鲁木齐"})";
        // The list goes both to the file in the web search directory and into the service's
        // memory, so the two sources agree.
        EXPECT_TRUE(platform::Files::writeFileAtomically(UpdateService::getWebSearchPath() + "/city_en_zh",
                                                         std::string(cities)));
        service.setCityData(json(cities).dictionaryValue());
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        // The callback captures this fixture, so the token must be kept and removed in TearDown;
        // otherwise a later city change would call into a destroyed object.
        token = platform::NotificationCenter::defaultCenter().addObserver(nullptr, N_CHANGE_CITY_SUCCESS, nullptr,
                                                                          [this](const auto&) { ++switches; });
        page = std::make_shared<RecordingPage>();
        UIDataManager::instance().setViewController(page);
    }
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserverToken(token);
        // Alerts left up would add to the count that the location services test asserts.
        for (auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        platform::Keyboard::shared().reset();
        platform::LocationManager::resetForTesting();
        UpdateService::instance().setCityData({});
        AppConfiguration::resetToDefaults();
        ypSetLinkOpenerForTesting(nullptr);
        LocalServicesTest::TearDown();
    }
    static std::shared_ptr<SectionSearch> section() {
        return SectionSearch::initWithJson(
            json(R"({"type": "search", "tips": "搜索商家", "link": {"url": "https://svc.test/search"}})"));
    }
    static std::string stored(const std::string& key) {
        Value v = LocalStorage::getItemWithKey(key);
        return v.isString() ? v.stringValue() : "<none>";
    }
    static void store(const std::string& key, const std::string& value) {
        LocalStorage::setItemForKey(key, Value(value));
    }

    std::vector<std::string> opened;
    int switches = 0;
    platform::NotificationCenter::Token token = 0;
    std::shared_ptr<RecordingPage> page;
};

// The two halves share the row's width without a gap: the city view takes 70 of 320 and the bar
// starts at 70 with the remaining 250.
TEST_F(SearchViewTest, EmptyStorageShowsTheWholeCountryAndStoresIt) {
    auto row = SearchRowView::initWithFrame({0, 0, 320, 45}, section());
    EXPECT_EQ("全国", stored("_city"));
    EXPECT_EQ("全国", row->citySelectView()->city());
    EXPECT_EQ(SearchRowView::kRowTag, row->tag());
    EXPECT_EQ(SearchCellView::kCityViewTag, row->citySelectView()->tag());
    EXPECT_EQ(Rect(0, 0, 70, 45), row->citySelectView()->frame());
    EXPECT_EQ(Rect(70, 0, 250, 45), row->searhView()->frame());
    EXPECT_EQ("搜索商家", row->searhView()->placeholder());
    EXPECT_EQ(row->searhView(), UIDataManager::instance().searchBar());
}

// The expected widths fit a base of 70, times 1.3 for the four-character name and times 1.15 on
// the 414 screen: 70 * 1.3 = 91, and 91 * 1.15 = 104.65. A 360 screen still gets the plain 70.
TEST_F(SearchViewTest, TheCityViewWidensForLongNamesAndLargeScreens) {
    struct Case {
        double screen;
        const char* city;
        double width;
    };
    for (const Case& c : {Case{320, "北京", 70}, Case{360, "北京", 70}, Case{320, "乌鲁木齐", 91},
                          Case{414, "深圳", 80.5}, Case{414, "乌鲁木齐", 104.65}}) {
        SCOPED_TRACE(testing::Message() << c.screen << " " << c.city);
        platform::Device::setScreen({c.screen, 736, 3});
        // Compared with a tolerance because a width such as 104.65 has no exact binary form.
        EXPECT_NEAR(c.width, SearchRowView::cityViewWidth(c.city), 1e-9);
    }
    // The loop leaves a 414 screen behind; without going back to 320 the row below would get the
    // enlarged width instead of 91.
    platform::Device::setScreen({320, 568, 2});
    store("_city", "乌鲁木齐");
    auto row = SearchRowView::initWithFrame({0, 0, 320, 45}, section());
    EXPECT_EQ(91, row->citySelectView()->frame().size.width);
    EXPECT_EQ("乌鲁木齐", row->citySelectView()->city());
}

TEST_F(SearchViewTest, LocationServicesOffAlertsForEachNewRow) {
    platform::LocationManager::setLocationServicesEnabled(false);
    store("_city", "北京");
    auto a = SearchRowView::initWithFrame({0, 0, 320, 45}, section());
    auto b = SearchRowView::initWithFrame({0, 0, 320, 45}, section());
    // Two rows must give two alerts, so the warning is not merged or remembered between rows. The
    // assertion is fatal because the next line indexes the list.
    ASSERT_EQ(2u, platform::AlertView::visibleAlerts().size());
    EXPECT_EQ("定位服务已关闭", platform::AlertView::visibleAlerts()[0]->title());
    EXPECT_EQ("北京", b->citySelectView()->city());
}

// After a failure the chosen city never changes; the city page opens only if there is a network
// and the last city is missing or over a day old. After a success, a known city is taken over when
// it differs from the last one or the last one is old. A missing or unknown city opens the page
// instead. Located names may carry the suffix 市, which is dropped before comparing and storing.
TEST_F(SearchViewTest, TheLocationRuleSwitchesOpensTheCityPageOrLeavesTheChoice) {
    // Has to equal the fixture's clock, because the ages are counted back from it and the renewed
    // time is compared with it.
    const long long now = 1000;  // the fake clock's second
    struct Case {
        const char* name;
        bool success;
        const char* located;  // native_param_city, nullptr: none
        const char* last;     // _city_last, nullptr: none
        long long age;        // seconds since _city_last was written
        bool network;
        // Expected:
        const char* city;  // _city afterwards
        bool switched, cityPage;
        const char* lastAfter;
    };
    const Case cases[] = {
        {"failed, fresh last city", false, nullptr, "北京", 100, true, "上海", false, false, "北京"},
        {"failed, last city a day old", false, nullptr, "北京", 86401, true, "上海", false, true, "北京"},
        {"failed, no last city", false, nullptr, nullptr, 0, true, "上海", false, true, "<none>"},
        {"failed, no network", false, nullptr, "北京", 86401, false, "上海", false, false, "北京"},
        {"same city, fresh: chosen city stays", true, "北京市", "北京", 100, true, "上海", false, false, "北京"},
        {"same city, a day old: switches", true, "北京", "北京", 86401, true, "北京", true, false, "北京"},
        {"other city, fresh: switches", true, "深圳市", "北京", 100, true, "深圳", true, false, "深圳"},
        {"city list does not know it", true, "Atlantis", "北京", 100, true, "上海", false, true, "全国"},
        {"no located city", true, nullptr, "北京", 100, true, "上海", false, true, "北京"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager is reset so that no case inherits state from the one before, and the page is
        // therefore registered again.
        UIDataManager::instance().resetForTesting();
        UIDataManager::instance().setViewController(page);
        opened.clear();
        switches = 0;
        // The chosen city differs from every located and last city in the table, so any switch
        // shows up in storage.
        store("_city", "上海");
        // A nullptr in the table must mean an absent key, so values from the previous case are
        // removed before the optional ones are written.
        LocalStorage::removeKey("native_param_city");
        LocalStorage::removeKey("_city_last");
        LocalStorage::removeKey("_city_last_cache_time");
        if (c.located) store("native_param_city", c.located);
        if (c.last) {
            store("_city_last", c.last);
            // The age becomes an absolute second: 100 gives 900, while 86401 gives -85401, a
            // negative time that must still read as over a day old.
            store("_city_last_cache_time", std::to_string(now - c.age));
        }
        platform::ReachabilitySource::inject(c.network ? platform::NetworkState::wifi()
                                                       : platform::NetworkState::none());
        auto row = SearchRowView::initWithFrame({0, 0, 320, 45}, section());
        // Called directly with the outcome, so the rule is tested without waiting for a real
        // location.
        row->locationDidEnd(c.success);
        EXPECT_EQ(c.city, stored("_city"));
        EXPECT_EQ(c.switched ? 1 : 0, switches);
        EXPECT_EQ(c.cityPage ? std::vector<std::string>{"https://pages.test/page/indexCity.html"}
                             : std::vector<std::string>{},
                  opened);
        // For the unknown city the last city becomes 全国, the whole country, although the chosen
        // city stays as it was.
        EXPECT_EQ(c.lastAfter, stored("_city_last"));
        if (c.success && c.located)
            EXPECT_EQ(std::to_string(now), stored("_city_last_cache_time"));  // renewed either way
        if (c.switched) {
            EXPECT_EQ(c.city, row->selectedCity());
            EXPECT_EQ(c.city, row->citySelectView()->city());
        }
    }
}

// The second call follows at once and must be swallowed, or a double tap would open two city
// pages.
TEST_F(SearchViewTest, TheCityPageOpensOncePerClickGuard) {
    auto row = SearchRowView::initWithFrame({0, 0, 320, 45}, section());
    row->startCityPage();
    row->startCityPage();
    EXPECT_EQ(1u, opened.size());
}

TEST_F(SearchViewTest, EditingWidensTheBarHidesTheCityAndDimsTheList) {
    // The row is placed in a visible key window before its text field is asked to take the focus,
    // as the focus belongs to a window.
    auto window = std::make_shared<platform::Window>(Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    store("_city", "北京");
    auto row = SearchRowView::initWithFrame({0, 0, 320, 45}, section());
    window->addSubview(row);
    auto bar = row->searhView();
    ASSERT_TRUE(bar->textField()->becomeFirstResponder());
    // While editing, the bar covers the whole row, 70 + 250 = 320, which is why the city view has
    // to be hidden.
    EXPECT_EQ(Rect(0, 0, 320, 45), bar->frame());
    EXPECT_TRUE(row->citySelectView()->isHidden());
    EXPECT_EQ(std::vector<double>{0.3}, page->alphas);
    bar->textField()->resignFirstResponder();
    EXPECT_EQ(Rect(70, 0, 250, 45), bar->frame());
    EXPECT_FALSE(row->citySelectView()->isHidden());
    // The first call dims the list to 0.3 and the second clears it with 0; a repeated call on
    // either side would fail here.
    EXPECT_EQ((std::vector<double>{0.3, 0}), page->alphas);
}

// Two command words switch the log on and off, but only with developer commands enabled and in
// exact lower case: "Amp Vex" leaves it on. Commands are also stored and searched like other
// terms. Text is trimmed first, so three blanks store an empty term and still open the page,
// whereas an empty field does nothing.
TEST_F(SearchViewTest, TheSearchKeyStoresTheTermOpensTheSearchPageAndGuardsTheLogSwitch) {
    struct Case {
        const char* typed;
        bool developer;
        bool logBefore, logAfter;
        bool opens;
        const char* term;
    };
    const Case cases[] = {
        {"pizza", true, false, false, true, "pizza"},
        {"brisk mop", true, false, true, true, "brisk mop"},
        {"brisk mop", false, false, false, true, "brisk mop"},  // a plain search term
        {"  amp vex \n", true, true, false, true, "amp vex"},
        {"Amp Vex", true, true, true, true, "Amp Vex"},
        {"   ", true, false, false, true, ""},
        {"", true, false, false, false, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        opened.clear();
        // Removing the old term lets the last case prove that nothing was written, since a
        // leftover would otherwise be read back.
        LocalStorage::removeKey("search_term");
        AppConfiguration::setDeveloperCommandsEnabled(c.developer);
        UserDefaultsManager::setBoolValueForKey(c.logBefore, SearchCellView::kCollectLogKey.name);
        auto bar = SearchCellView::initWithFrame({70, 0, 250, 45}, section());
        bar->setText(c.typed);
        bar->searchBarSearchButtonClicked(*bar);
        EXPECT_EQ(c.logAfter, UserDefaultsManager::boolValueForKey(SearchCellView::kCollectLogKey.name));
        EXPECT_EQ(c.term, stored("search_term"));
        EXPECT_EQ(c.opens ? std::vector<std::string>{"https://svc.test/search"} : std::vector<std::string>{}, opened);
    }
    // A section without a link: the term is still stored, nothing opens.
    opened.clear();
    auto bare = SearchCellView::initWithFrame({70, 0, 250, 45}, std::make_shared<SectionSearch>());
    bare->setText("tea");
    bare->searchBarSearchButtonClicked(*bare);
    EXPECT_EQ("tea", stored("search_term"));
    EXPECT_TRUE(opened.empty());
}

// Each new bar registers itself as the current one. A bar going away may clear only its own
// registration, and the final null shows that the manager does not keep a bar alive.
TEST_F(SearchViewTest, ABarDestroyedAfterANewerOneRegisteredLeavesTheNewer) {
    auto older = SearchCellView::initWithFrame({70, 0, 250, 45}, section());
    auto newer = SearchCellView::initWithFrame({70, 0, 250, 45}, section());
    older.reset();
    EXPECT_EQ(newer, UIDataManager::instance().searchBar());
    newer.reset();
    EXPECT_EQ(nullptr, UIDataManager::instance().searchBar());
}

TEST_F(SearchViewTest, BothLooksAreGreyWithAWhiteFieldAndOneBorder) {
    const platform::Color grey =
        ImageUtils::colorFromHexStringAndDefaultColor(std::string("#ffeeeeee"), platform::Color::clearColor());
    for (const char* version : {"8.4", "7.0", "6.1"}) {
        SCOPED_TRACE(version);
        // The version is set before the bar is built, so each round gets a bar made under that
        // version.
        platform::Device::setSystemVersion(version);
        auto bar = SearchCellView::initWithFrame({70, 0, 250, 45}, section());
        const bool tinted = std::string(version) != "6.1";
        EXPECT_EQ(tinted, bar->tintedLook());
        EXPECT_EQ(platform::Color::whiteColor(), bar->textField()->backgroundColor());
        // The tinted look paints and borders the background view. The other look hides that view,
        // paints the bar itself and puts the border on the text field, whose own style is switched
        // off.
        if (tinted) {
            EXPECT_FALSE(bar->backgroundView()->isHidden());
            EXPECT_EQ(grey, bar->backgroundView()->backgroundColor());
            EXPECT_EQ(bar->backgroundView(), bar->borderedView());
        } else {
            EXPECT_TRUE(bar->backgroundView()->isHidden());
            EXPECT_EQ(grey, bar->backgroundColor());
            EXPECT_EQ(platform::TextFieldBorderStyle::None, bar->textField()->borderStyle());
            // The cast gives both sides the same pointer type for the comparison.
            EXPECT_EQ(std::static_pointer_cast<platform::View>(bar->textField()), bar->borderedView());
        }
        bar->showBorder();
        EXPECT_EQ(1, bar->borderedView()->borderWidth());
        EXPECT_EQ(grey, bar->borderedView()->borderColor());
    }
}

}  // namespace
