/*
 * Follows a tap on a toast from the loaded rules to the host, the history, the statistics and the
 * clean type left in system_. clicked starts the action, which may stop to ask the host for
 * confirmation, and actionPerformed carries it out once confirmed. Effects on the host are
 * compared as the strings the fixture logged. Web and settings actions are also checked for the
 * events that concern them.
 */
#include "app/presentation/PresentAction.h"

#include "RulesFixture.h"
#include "app/presentation/LaunchWebViewAction.h"
#include "app/presentation/PresentActionFactory.h"
#include "app/presentation/PresentEventCodes.h"
#include "app/presentation/PresentHistory.h"

using platform::Value;

class PresentActionTest : public RulesTest {};

// clicked only passes the confirm text to the host; opening the page, marking the history and
// recording CLICK all wait for actionPerformed.
TEST_F(PresentActionTest, ConfirmTextHoldsTheTapUntilConfirmed) {
    load(R"(<Rules><strategy/><pushEvent fid="w"><toolbarToast clickClean="yes">
        <actionConfirm>Open it?</actionConfirm>
        <action action="launchWebView" url="https://x/a.html" title="A" requestToken="true"/>
        </toolbarToast></pushEvent></Rules>)");
    system_->clicked("w");
    EXPECT_EQ((std::vector<std::string>{"w:Open it?"}), host_->confirms);
    EXPECT_TRUE(host_->opened.empty());
    EXPECT_FALSE(history("w")->getisCLicked());
    EXPECT_TRUE(statistics_->records.empty());

    system_->actionPerformed("w");  // the host's dialog was accepted
    EXPECT_EQ((std::vector<std::string>{"https://x/a.html|A|token"}), host_->opened);
    EXPECT_TRUE(history("w")->getisCLicked());
    EXPECT_EQ((std::vector<std::string>{"w CLICK"}), statisticTypes());
    // The rule sets clickClean, so the performed tap also closes the toast and leaves
    // kToastClicked.
    EXPECT_EQ((std::vector<std::string>{"w"}), host_->closes);
    EXPECT_EQ(present_event::kToastClicked, system_->getCleanType());
}

TEST_F(PresentActionTest, APageTheHostCannotOpenStillCountsTheTap) {
    load(R"(<Rules><strategy/><pushEvent fid="l"><toolbarToast>
        <actionConfirm>ignored by dummy</actionConfirm><action action="launchLocalApp" localPageName="Page"/>
        </toolbarToast></pushEvent>
        <pushEvent fid="d"><toolbarToast><actionConfirm>x</actionConfirm><action action="dummy" url="y"/>
        </toolbarToast></pushEvent></Rules>)");
    host_->canOpen = false;
    // Calling actionPerformed directly goes past the confirm text, so the page is tried at once.
    // The host's refusal closes the toast with kClickException although the rule sets no
    // clickClean, and the tap still counts in the history.
    system_->actionPerformed("l");
    EXPECT_EQ((std::vector<std::string>{"Page"}), host_->opened);
    EXPECT_EQ(present_event::kClickException, system_->getCleanType());
    EXPECT_EQ((std::vector<std::string>{"l"}), host_->closes);
    EXPECT_TRUE(history("l")->getisCLicked());
    // The dummy action records the tap at once.
    system_->clicked("d");
    EXPECT_TRUE(host_->confirms.empty());
    EXPECT_TRUE(history("d")->getisCLicked());
}

TEST_F(PresentActionTest, WebActionKeysAndTheEventsThatConcernIt) {
    struct Case {
        const char* word;
        int code;
    };
    // The word is matched without regard to case, and one that is not known, such as "loaded",
    // gives 0.
    for (const Case c : {Case{"PageLoaded", 6}, Case{"PAGEOPENED", 7}, Case{"pageopened", 7}, Case{"loaded", 0}}) {
        auto action = PresentActionFactory::generateWithNameAndDictionary(
            "launchWebView", Value(Value::Dictionary{{"action", "launchWebView"}, {"cleanAcknowledge", c.word}}));
        ASSERT_TRUE(action);
        EXPECT_EQ(c.code, action->cleanAcknowledge) << c.word;
    }
    auto action = PresentActionFactory::generateWithNameAndDictionary(
        "launchWebView", Value(Value::Dictionary{{"url", "/promo/a.html"}}));
    auto one = [](const std::string& url) { return Value(Value::Array{Value(url)}); };
    // The rule's url must be the tail of the reported one, so the host name does not matter but a
    // trailing ?q breaks the match. Code 8 is refused where 6 and 7 pass, and so is an array of
    // two urls although both end correctly.
    EXPECT_TRUE(action->meetActionAnd(6, one("https://elsewhere.example/promo/a.html")));
    EXPECT_TRUE(action->meetActionAnd(7, one("http://x/promo/a.html")));
    EXPECT_FALSE(action->meetActionAnd(8, one("http://x/promo/a.html")));
    EXPECT_FALSE(action->meetActionAnd(6, one("http://x/promo/a.html?q")));
    EXPECT_FALSE(action->meetActionAnd(6, Value(Value::Array{Value("a/promo/a.html"), Value("b/promo/a.html")})));
    auto noUrl = PresentActionFactory::generateWithNameAndDictionary("launchWebView", Value(Value::Dictionary{}));
    EXPECT_FALSE(noUrl->meetActionAnd(6, one("/promo/a.html")));
    // Unlike the acknowledge words, action names are case-sensitive, and an unknown one yields no
    // action.
    EXPECT_FALSE(PresentActionFactory::generateWithNameAndDictionary("LaunchWebView", Value(Value::Dictionary{})));
}

// The nameless string is skipped, and secret is refused because the rule writes a bool where the
// allow-list says String. The long is 2 to the power 40 plus 1, which would lose its upper bits in
// 32.
TEST_F(PresentActionTest, SettingsRunInTypeOrderForAllowedNamesThenEvent13) {
    load(R"(<Rules><strategy/>
        <pushEvent fid="s"><toolbarToast clickClean="yes"><action action="changeLocalSettings">
            <bool name="b1">yes</bool><bool name="b2" onlyForDefault="true">no</bool>
            <long name="big">1099511627777</long><integer name="i">-42</integer>
            <string name="str">hello</string><string>nameless</string>
            <bool name="secret">yes</bool>
        </action></toolbarToast></pushEvent>
        <pushEvent fid="waiter"><toolbarToast><action action="changeLocalSettings"/></toolbarToast></pushEvent>
        </Rules>)");
    system_->setAllowedSettings({{"b1", PresentSettingType::Bool},
                                 {"b2", PresentSettingType::Bool},
                                 {"big", PresentSettingType::Long},
                                 {"i", PresentSettingType::Int},
                                 {"str", PresentSettingType::String},
                                 {"secret", PresentSettingType::String}});  // wrong type: refused
    system_->clicked("s");
    EXPECT_EQ((std::vector<std::string>{"bool b1=YES", "bool b2=NO default", "long big=1099511627777", "int i=-42",
                                        "string str=hello"}),
              host_->settings);
    EXPECT_TRUE(history("s")->getisCLicked());
    // Event 13 reached the other settings toast (and this one).
    EXPECT_EQ(present_event::kToastClicked, system_->getCleanType());
    // The waiter toast sets neither a clearRule nor an acknowledge code and stays open, so only s
    // is closed.
    EXPECT_EQ((std::vector<std::string>{"s"}), host_->closes);

    // Without an allow-list nothing changes.
    host_->settings.clear();
    system_->setAllowedSettings({});
    system_->clicked("s");
    EXPECT_TRUE(host_->settings.empty());
}

// An action with no settings in it still raises the event. The toast w closes with its acknowledge
// code, its afteraction clearRule and the shown mark in place, while s, which has no clickClean,
// stays open after its own tap.
TEST_F(PresentActionTest, SettingsChangedEventReachesWaitingToasts) {
    load(R"(<Rules><strategy/>
        <pushEvent fid="s"><toolbarToast><action action="changeLocalSettings"/></toolbarToast></pushEvent>
        <pushEvent fid="w"><toolbarToast clearRule="afteraction"><action action="changeLocalSettings"/>
        </toolbarToast></pushEvent></Rules>)");
    auto waiter = system_->getToastByFeatureId("w");
    waiter->action->cleanAcknowledge = present_event::kSettingsChanged;
    history("w")->isShown = true;
    system_->clicked("s");
    EXPECT_EQ((std::vector<std::string>{"w"}), host_->closes);
}
