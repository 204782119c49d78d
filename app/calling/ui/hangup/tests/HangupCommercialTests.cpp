/*
 * Follows an after-call advertisement from its model to its end: stored or fetched, checked for
 * readiness, shown, clicked and finished. The manager is one shared instance, so a model stays
 * until finishPresent() or a new ask removes it, and tests end their cases that way. Results are
 * read from outside: the addresses in visits, the recorded usage and the pages on the navigation
 * stack. Since readiness already reports to the advertiser, visits is cleared between
 * readyForShow() and a click. Fetching runs on workers, so those tests pump the main thread before
 * they look at the model.
 */
#include "HangupFixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/web/testing/FakeWebPagesClient.h"
#include "app/account/ui/share/VoipShareAllView.h"
#include "app/foundation/AppConfiguration.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/CalderSetting.h"
#include "app/web/ui/YellowPageWebViewController.h"
#include "calder/Request.h"
#include "app/uikit/testing/FakeBrowserRoute.h"

namespace {

class HangupCommercialTest : public HangupTest {
protected:
    static HangupCommercialManager& manager() { return HangupCommercialManager::instance(); }
    // Goes through all usage recorded so far, so the newest value of the key wins. Numbers are
    // turned into whole-number text; a duration with a fraction needs its own reading, as in the
    // test of the advert's end.
    std::string lastUsage(const std::string& key) {
        for (const auto& values : usage())
            if (auto it = values.find(key); it != values.end()) {
                last_ = it->second.isString() ? it->second.stringValue() : std::to_string(it->second.intValue());
            }
        return last_;
    }
    std::string last_;
    FakeWebPagesClient webPages;  // the web pages an advertisement opens
};

// The part of the identifier before the underscore chooses the rule, and the source decides where
// the tap leads. Feature pages must name a class that outside data may open, downloads must not be
// installed already, and a jump-web advertisement of source qx needs a target. Other kinds are
// shown and open curl.
TEST_F(HangupCommercialTest, ReadinessByPrefixAndSource) {
    // Registering the scheme makes an application of that name count as installed, which the
    // download case below relies on.
    platform::Application::sharedApplication().registerURLScheme("installedapp");
    struct Case {
        const char* what;
        HangupCommercialModel ad;
        bool shown;
        // Compared letter by letter with the recorded usage, so it repeats the manager's own
        // spelling; null for advertisements that are shown.
        const char* reason;
        const char* jump;  // the target the tap opens
    } cases[] = {
        {"feature page outside data may open",
         ad("feature_1", "qx", R"({"target":"{\"className_iOS\":\"SkinSettingViewController\"}"})"), true, nullptr,
         "SkinSettingViewController"},
        {"feature page outside data may not open",
         ad("feature_4", "qx", R"({"target":"{\"className_iOS\":\"UMFeedbackController\"}"})"), false,
         "feature guide not recoginized class", nullptr},
        {"feature page of no route", ad("feature_2", "qx", R"({"target":"{\"className_iOS\":\"NSFileManager\"}"})"),
         false, "feature guide not recoginized class", nullptr},
        {"feature without reserved object", ad("feature_3", "qx", "not json"), false,
         "feature guide not recoginized class", nullptr},
        {"download of an installed app",
         [] {
             auto m = ad("download_1", "qx_com", "{}");
             // The description carries the application's scheme; it is what the check for an
             // installed application looks up.
             m.desc = "installedapp";
             return m;
         }(),
         false, "app has been downloaded", nullptr},
        {"download of source qx jumps to the target",
         ad("download_2", "qx", R"({"target":"https://dl.example.com/a"})"), true, nullptr, "https://dl.example.com/a"},
        {"download of source qx without target opens curl", ad("download_3", "qx", "{}"), true, nullptr,
         "https://ads.example.com/click"},
        {"jump-web of qx with empty target", ad("jumpweb_1", "qx", R"({"target":""})"), false,
         "jump url can not be parsed from reserved", nullptr},
        {"jump-web of another source opens curl", ad("jumpweb_2", "other", R"({"target":""})"), true, nullptr,
         "https://ads.example.com/click"},
        {"any other prefix", ad("share_1", "qx", R"({"icon":"分享"})"), true, nullptr, "https://ads.example.com/click"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeAd(c.ad);
        visits.clear();
        EXPECT_EQ(c.shown, manager().readyForShow());
        EXPECT_EQ(c.shown, manager().gotShow());
        // The two calls above together make one visit: edurl with show=1 or show=0 added. A second
        // report for the same advertisement would fail here.
        EXPECT_EQ((std::vector<std::string>{c.ad.edurl + (c.shown ? "&show=1" : "&show=0")}), visits);
        if (c.shown) {
            EXPECT_EQ(c.ad.adId, lastUsage("commercial_show"));
            EXPECT_EQ(c.jump, manager().getJumpUrl().value_or(""));
        } else {
            EXPECT_EQ(c.reason, lastUsage("commercial_show_fail"));
        }
        // Removes the model before the next case. After the last case it leaves the manager empty,
        // which the check below the loop needs.
        manager().finishPresent();
    }

    // Without a model, or before its picture arrived.
    EXPECT_FALSE(manager().readyForShow());
    EXPECT_EQ("material pic not prepared", lastUsage("commercial_show_fail"));
    // Every picture fetch now fails. The model itself is set, so readiness fails for the picture
    // alone.
    pictures([](const std::string&) { return nullptr; });
    manager().setCommercialModel(ad("jumpweb_3", "other", "{}"));
    EXPECT_TRUE(platform::pumpUntilIdle());
    EXPECT_FALSE(manager().readyForShow());
    manager().finishPresent();
    // Only http(s) pictures are fetched.
    EXPECT_TRUE(HangupCommercialManager::isFetchableAddress("https://a/b.png"));
    EXPECT_FALSE(HangupCommercialManager::isFetchableAddress("file:///etc/passwd"));
    // The host begins with "http" but the scheme is ftp, so searching the address for "http" would
    // not be enough.
    EXPECT_FALSE(HangupCommercialManager::isFetchableAddress("ftp://http.example.com/x"));
}

TEST_F(HangupCommercialTest, HeaderTextAndTheEndOfTheAdvert) {
    // The header depends on the kind of advertisement: yellow pages are introduced as recommended
    // services, others as the brands that sponsor this free call.
    storeAd(ad("yellowpage_1", "qx", "{}"));
    EXPECT_EQ("为您推荐生活黄页精品服务", manager().getGuideText().value_or(""));
    storeAd(ad("plain_1", "brandx", R"({"icon":"立即查看"})"));
    EXPECT_EQ("此通免费电话由以下品牌赞助", manager().getGuideText().value_or(""));
    // The time shown is measured from here, so the 4 s advanced below become the duration recorded
    // by finishPresent().
    ASSERT_TRUE(manager().readyForShow());
    EXPECT_EQ("立即查看", manager().getClickText().value_or(""));
    platform::EventInjector::advanceClock(4);
    manager().finishPresent();
    EXPECT_FALSE(manager().commercialModel());
    EXPECT_FALSE(manager().getClickText());
    // The duration is recorded as a floating-point number, and std::to_string writes six decimals:
    // 4 becomes "4.000000". The lookup before it only tells whether the key was recorded at all.
    EXPECT_EQ(
        "4.000000", lastUsage("commercial_duration").empty() ? "" : [&] {
            for (const auto& v : usage())
                if (auto it = v.find("commercial_duration"); it != v.end())
                    return std::to_string(it->second.doubleValue());
            return std::string();
        }());
    // A page that never showed it records no duration.
    const auto count = usage().size();
    manager().finishPresent();
    EXPECT_EQ(count, usage().size());
}

// Two callbacks tell the page what to do after a click: a share sheet needs the page below it, so
// keep is called; an advertisement that opens a page calls close. Exactly one of them must be
// heard per click.
TEST_F(HangupCommercialTest, ClicksShareKeepThePageOthersCloseIt) {
    std::vector<std::string> heard;
    auto close = [&] { heard.push_back("close"); };
    auto keep = [&] { heard.push_back("keep"); };

    // Share: the sheet over the top page, the click reported, the page kept.
    storeAd(ad("share_1", "qx", R"({"target":"https://share.example.com/x"})"));
    ASSERT_TRUE(manager().readyForShow());
    visits.clear();
    manager().handleClickWithCloseBlock(close, keep);
    std::shared_ptr<VoipShareAllView> sheet;
    // The sheet is added to the view of the top page, which is the root here, and not pushed as a
    // page of its own.
    for (const auto& v : root->view()->subviews())
        if (auto s = std::dynamic_pointer_cast<VoipShareAllView>(v)) sheet = s;
    ASSERT_TRUE(sheet);
    EXPECT_EQ("VoipHangupCommercial", sheet->fromWhere().value_or(""));
    EXPECT_EQ((std::vector<std::string>{"keep"}), heard);
    EXPECT_EQ((std::vector<std::string>{"https://ads.example.com/click"}), visits);
    EXPECT_EQ("share_1", lastUsage("commercial_click"));
    sheet->removeFromSuperview();

    // A plain advertisement opens curl without a separate click report, then closes.
    // The titles of the pages pushed over the root page.
    auto opened = [&] {
        std::vector<std::string> titles;
        const auto pages = navigation->viewControllers();
        // Starts at 1 to leave out the root page, so an empty list means that nothing was opened.
        for (size_t i = 1; i < pages.size(); ++i) titles.push_back(pages[i]->title());
        return titles;
    };
    FakeBrowserRoute browser;
    browser.page = [](const route::Browser& r) {
        auto p = std::make_shared<platform::ViewController>();
        // The address becomes the title, which lets opened() tell which address each page was
        // given.
        p->setTitle(r.url);
        return p;
    };
    heard.clear();
    visits.clear();
    storeAd(ad("plain_2", "brandx", "{}"));
    ASSERT_TRUE(manager().readyForShow());
    visits.clear();
    manager().handleClickWithCloseBlock(close, keep);
    EXPECT_EQ((std::vector<std::string>{"https://ads.example.com/click"}), opened());
    // Opening curl is itself the click report, so a visit on top of it would count the click
    // twice.
    EXPECT_TRUE(visits.empty());
    EXPECT_EQ((std::vector<std::string>{"close"}), heard);

    // With a jump target: the target opens and curl is visited.
    navigation->popToRootViewController(false);
    heard.clear();
    storeAd(ad("jumpweb_4", "qx", R"({"target":"https://land.example.com/p"})"));
    ASSERT_TRUE(manager().readyForShow());
    visits.clear();
    manager().handleClickWithCloseBlock(close, keep);
    EXPECT_EQ((std::vector<std::string>{"https://land.example.com/p"}), opened());
    // Here the page opened is the target, so curl has to be visited separately or the click would
    // go unreported.
    EXPECT_EQ((std::vector<std::string>{"https://ads.example.com/click"}), visits);
    EXPECT_EQ((std::vector<std::string>{"close"}), heard);
    navigation->popToRootViewController(false);

    // Without a model nothing happens.
    manager().finishPresent();
    heard.clear();
    manager().handleClickWithCloseBlock(close, keep);
    // Neither callback runs, so a click without an advertisement leaves the page as it is.
    EXPECT_TRUE(heard.empty());
}

TEST_F(HangupCommercialTest, AnAnswerForAnEarlierCallIsDropped) {
    // The first call's answer is held until the next call has asked (which finds no
    // advertisement): arriving late, it must not become the next call's advertisement.
    // The held fetch waits only for the main thread's second ask, never for another worker;
    // the gate outlives the test's body and opens when the body ends, whatever happened.
    struct Gate {
        std::mutex mutex;
        std::condition_variable released;
        bool release = false;
        // Written by the worker and polled by the main thread, hence atomic; release needs no
        // atomic because the mutex guards it.
        std::atomic<bool> firstStarted{false}, firstDone{false};
        void open() {
            {
                // Setting the flag under the lock keeps the worker from missing it between its
                // check and its sleep. The lock is freed before the notification, so the woken
                // worker can take it at once.
                std::lock_guard<std::mutex> lock(mutex);
                release = true;
            }
            released.notify_all();
        }
    };
    // Shared with the fetch function, which may still be using it on a worker when the test's body
    // has ended.
    auto gate = std::make_shared<Gate>();
    struct Opener {
        std::shared_ptr<Gate> gate;
        // A failed ASSERT leaves the body early; this still opens the gate, as otherwise the
        // worker would wait for ever.
        ~Opener() { gate->open(); }
    } opener{gate};
    pictures([](const std::string&) { return platform::Image::blank(4, 4); });
    ScopedHangupFetcher fetcher([gate](const std::string& number) -> std::shared_ptr<HangupCommercialModel> {
        if (number == "none") return nullptr;
        if (number == "first") {
            gate->firstStarted = true;
            std::unique_lock<std::mutex> lock(gate->mutex);
            // The condition is checked before sleeping, so a gate that was opened earlier lets the
            // worker pass at once.
            gate->released.wait(lock, [&] { return gate->release; });
        }
        auto model = std::make_shared<HangupCommercialModel>(ad("plain_" + number, "brandx", "{}"));
        if (number == "first") gate->firstDone = true;
        return model;
    });
    storeAd(ad("plain_stored", "brandx", "{}"));
    manager().asyncAskCommercialWithCallingNumber("first");
    EXPECT_FALSE(manager().commercialModel());  // a new ask clears the stored one
    // The first fetch must be under way before the next ask, or its answer would not be a late
    // one. The limit of 10 s turns a hang into a failure.
    ASSERT_TRUE(platform::pumpUntil([&] { return gate->firstStarted.load(); }, platform::Duration(10)));
    manager().asyncAskCommercialWithCallingNumber("none");
    gate->open();
    ASSERT_TRUE(platform::pumpUntil([&] { return gate->firstDone.load(); }, platform::Duration(10)));
    // firstDone is set before the fetch returns, so its answer still has to travel to the main
    // thread; only then does an empty model prove that it was dropped.
    EXPECT_TRUE(platform::pumpUntilIdle());
    EXPECT_FALSE(manager().commercialModel());

    // The current call's own answer is taken.
    manager().asyncAskCommercialWithCallingNumber("second");
    EXPECT_TRUE(platform::pumpUntilIdle());
    ASSERT_TRUE(manager().commercialModel());
    EXPECT_EQ("plain_second", manager().commercialModel()->model().adId);
    // A failed ask leaves nothing behind.
    manager().asyncAskCommercialWithCallingNumber("none");
    EXPECT_TRUE(platform::pumpUntilIdle());
    EXPECT_FALSE(manager().commercialModel());
}

// The token "T" is added only for an https address on a host of the application's list. An empty
// _token= is filled in; without that parameter auth_token=T is appended. Another host, or the
// right host over http, is opened unchanged.
TEST_F(HangupCommercialTest, TheTokenGoesOnlyToTheApplicationsOwnHosts) {
    CalderSetting().set(calder::kCookieKey, "T");
    AppConfiguration::setServiceHosts({"svc.test"});
    struct Case {
        const char* target;
        const char* opened;
    } cases[] = {
        {"https://svc.test/p?_token=", "https://svc.test/p?_token=T"},
        {"https://evil.example.com/p?_token=", "https://evil.example.com/p?_token="},
        {"http://svc.test/p?_token=", "http://svc.test/p?_token="},
        {"https://svc.test/p?a=1", "https://svc.test/p?a=1&auth_token=T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        storeAd(ad("yellowpage_9", "qx", std::string(R"({"target":")") + c.target + R"("})"));
        ASSERT_TRUE(manager().readyForShow());
        std::vector<std::string> heard;
        visits.clear();
        manager().handleClickWithCloseBlock([&] { heard.push_back("close"); });
        EXPECT_EQ((std::vector<std::string>{"close"}), heard);
        // curl is visited as it stands, without the token, since the advertiser's host is not on
        // the list.
        EXPECT_EQ((std::vector<std::string>{"https://ads.example.com/click"}), visits);
        // The yellowpage prefix opens the target in its own kind of web page, whose address shows
        // what was added.
        auto opened = std::dynamic_pointer_cast<YellowPageWebViewController>(navigation->viewControllers().back());
        ASSERT_TRUE(opened);
        EXPECT_EQ(c.opened, opened->url_string());
        navigation->popToRootViewController(false);
        manager().finishPresent();
    }
    // The token and the host list are process-wide and would otherwise change the addresses opened
    // by later tests.
    CalderSetting().set(calder::kCookieKey, "");
    AppConfiguration::resetToDefaults();
}

}  // namespace
