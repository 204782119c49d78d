/*
 * Runs a whole simulated phone inside the test process and checks both the script language that
 * drives it and the application that reacts. Two table tests cover the word splitter and the
 * duration parser alone; the rest use a fixture with one simulator, which each test starts, feeds
 * with script text and stops. A script's result comes back as an ok flag, an error text and
 * printed output, while its effects are read from shared platform objects such as the outside
 * address book, the call log and the key window. Those objects follow the running simulator, so
 * tests read them after a start and before the stop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "app/account/ui/centre/AbsHeadView.h"
#include "app/account/ui/topsection/VoipTopSectionHeaderBar.h"
#include "app/calllog/CallLog.h"
#include "app/uikit/Navigator.h"
#include "app/uikit/pages/FennickViewController.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/skinpage/SkinSettingViewController.h"
#include "platform/dispatch/Pump.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/RemoteNotifications.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/telephony/Telephony.h"
#include "platform/ui/Application.h"
#include "tools/phonesim/CommandInterpreter.h"
#include "tools/phonesim/SampleDevice.h"
#include "tools/phonesim/Simulator.h"

using phonesim::CommandInterpreter;
using phonesim::Simulator;

namespace {

// An empty line and a broken line are different results: the first gives an empty list, the
// second, with its quote left open, gives no list at all. Runs of spaces make no empty words, but
// a quoted "" does make one. Inside quotes a backslash keeps the next quote or backslash, so the
// fourth case ends in the word a "b" \.
TEST(CommandWords, QuotesGroupAndEscape) {
    struct Case {
        const char* line;
        std::optional<std::vector<std::string>> words;
    } cases[] = {
        {"", std::vector<std::string>{}},
        {"  tap 10  20 ", std::vector<std::string>{"tap", "10", "20"}},
        {"abedit add \"Li Lei\" 131", std::vector<std::string>{"abedit", "add", "Li Lei", "131"}},
        {"type \"a \\\"b\\\" \\\\\"", std::vector<std::string>{"type", "a \"b\" \\"}},
        {"expect \"\"", std::vector<std::string>{"expect", ""}},
        {"type \"open", std::nullopt},
    };
    // The line is printed with a mismatch, and EXPECT lets the remaining cases run.
    for (const auto& c : cases) EXPECT_EQ(c.words, CommandInterpreter::split(c.line)) << c.line;
}

// A bare number counts as seconds. The suffix has to be read as a whole: 300ms is 0.3 seconds,
// while 5m is five minutes, 300 seconds. Input with no number, a negative one, an unknown suffix
// or a value that is not finite is refused; 1e400 is in that group because it is beyond the range
// of a double.
TEST(CommandWords, Durations) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        {"2", 2},
        {"1.5s", 1.5},
        {"300ms", 0.3},
        {"5m", 300},
        {"2min", 120},
        {"1h", 3600},
        {"7d", 7 * 86400},
        {"0", 0},
        {"-1", std::nullopt},
        {"s", std::nullopt},
        {"", std::nullopt},
        {"1x", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = CommandInterpreter::parseDuration(c.text);
        // Checked with ASSERT so that the comparison below dereferences both values or neither.
        ASSERT_EQ(c.seconds.has_value(), got.has_value()) << c.text;
        // Compared with a tolerance because values such as 0.3 have no exact binary form.
        if (got) EXPECT_NEAR(*c.seconds, *got, 1e-9) << c.text;
    }
}

// Each test gets a new fixture object, and so a simulator that has not been started: a test calls
// start(), or sim_.start() with its own options, before any script.
class SimulatorTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, and also after tests that have already called stop()
    // themselves, so stop() must accept a second call.
    void TearDown() override { sim_.stop(); }
    // An empty folder name makes the simulator use a temporary device folder that goes away at
    // stop(); a named folder stays on disk. The function returns void because ASSERT_TRUE needs
    // that, and a failure returns from here only, not from the calling test.
    void start(const std::string& folder = "") {
        phonesim::SimulatorOptions options;
        options.deviceDirectory = folder;
        std::string why;
        ASSERT_TRUE(sim_.start(options, &why)) << why;
    }
    // Each call makes a new interpreter over the same simulator, so device state carries over from
    // one script to the next while line numbers begin at 1 again. The output buffer is emptied
    // first and holds only the latest script's text.
    phonesim::CommandResult script(const std::string& text) {
        std::istringstream in(text);
        out_.str("");
        return CommandInterpreter(sim_).runScript(in, out_);
    }
    // Makes a new directory and returns a path inside it where nothing exists yet. Callers clean
    // up by cutting the path at its last slash, which removes the directory and not just the file.
    // The template is a local array because mkdtemp writes the chosen name into it.
    static std::string tempPath(const char* name) {
        char tmpl[] = "/tmp/phonesim-test-XXXXXX";
        return std::string(mkdtemp(tmpl)) + "/" + name;
    }
    Simulator sim_;
    std::ostringstream out_;
};

TEST_F(SimulatorTest, FreshFolderHoldsTheSampleAndIsRemovedAtTheEnd) {
    start();
    // Copied before the stop, since the path is needed afterwards to see that the folder has gone.
    const std::string folder = sim_.deviceDirectory();
    EXPECT_TRUE(sim_.freshFolder());
    auto book = platform::ab::AddressBookDevice::outsideBook();
    // The application may add people of its own at its first launch.
    EXPECT_GE(book->personCount(), static_cast<size_t>(phonesim::SampleDevice::peopleCount()));
    auto calls = CallLog::queryAllCalllogs();
    EXPECT_FALSE(calls.empty());
    int missed = 0, free = 0;
    for (const auto& c : calls) {
        // Each comparison adds 0 or 1, so these are counts; the sample must hold at least one
        // missed and one free call.
        missed += c->callType == CallLogDataModel::kMissed;
        free += c->ifVoip;
    }
    EXPECT_GT(missed, 0);
    EXPECT_GT(free, 0);
    ASSERT_TRUE(platform::Telephony::carrier());
    EXPECT_EQ("460", platform::Telephony::carrier()->mobileCountryCode.value_or(""));
    EXPECT_EQ(platform::ab::AuthorizationStatus::Authorized, platform::ab::AddressBook::authorizationStatus());
    sim_.stop();
    EXPECT_FALSE(platform::Files::exists(folder));
}

TEST_F(SimulatorTest, ScriptDrivesTheDeviceSide) {
    start();
    // The application adds its own service person during its start-up load, which goes on
    // after the first window: count the book once that load is done.
    ASSERT_TRUE(platform::pumpUntil([&] { return sim_.startupLoadFinished(); }, platform::Duration(60)));
    const size_t before = platform::ab::AddressBookDevice::outsideBook()->personCount();
    const std::string shot = tempPath("screen.png");
    // The edits cover adding, renaming and deleting, and leave the number of people as it was:
    // plus one, unchanged, minus one. The file ends with a tree command so that there is printed
    // output to check.
    auto r = script(
        "# device-side events\n"
        "\n"
        "network 4g\n"
        "carrier 460 01 \"China Unicom\"\n"
        "abedit add 李雷 13100001111\n"
        "abedit rename 张伟 \"Wei Zhang\"\n"
        "abedit delete \"Alice Wang\"\n"
        "background\n"
        "advance 1.5s\n"
        "foreground\n"
        "screenshot " +
        shot +
        "\n"
        "tree\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(platform::DataNetwork4G, platform::ReachabilitySource::current().dataNetworkType);
    EXPECT_EQ("China Unicom", platform::Telephony::carrier()->carrierName.value_or(""));
    // The script went to the background and came back, so the application must be active again.
    EXPECT_EQ(platform::ApplicationState::Active, platform::Application::sharedApplication().applicationState());
    std::vector<std::string> names;
    // Last and first name are joined without a space, so 李雷 is found whether the name was stored
    // in one field or split over two.
    for (const auto& p : platform::ab::AddressBookDevice::outsideBook()->allPeople())
        names.push_back(p->text(platform::ab::kPersonLastNameProperty).value_or("") +
                        p->text(platform::ab::kPersonFirstNameProperty).value_or(""));
    auto has = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    EXPECT_TRUE(has("李雷"));
    EXPECT_FALSE(has("张伟"));
    EXPECT_EQ(before, names.size());  // one added, one deleted
    auto png = platform::Files::readFile(shot);
    // The size is checked before the first byte is read; 0x89 is the byte every PNG file starts
    // with.
    ASSERT_TRUE(png && png->size() > 8);
    EXPECT_EQ(0x89, (*png)[0]);
    EXPECT_NE(std::string::npos, out_.str().find("Window"));
    platform::Files::remove(shot.substr(0, shot.rfind('/')));
}

TEST_F(SimulatorTest, PushesAndLinksFromOtherApplicationsReachTheApplication) {
    start();
    auto r = script(
        "push {\"aps\":{\"alert\":\"Hi\"},\"id\":\"3\",\"controller\":\"DialerViewController\"}\n"
        "open zuvi://callNumber:10086 com.other.app\n");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(1u, platform::RemoteNotifications::fetchResults().size());
    // The link must lead to exactly one alert that shows the number. The list is a local copy, so
    // dismissing alerts in the loop below does not change what is being walked.
    const auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ("10086", alerts[0]->message());
    // Dismissed through the cancel button and without animation, so no alert is still up when the
    // simulator stops.
    for (const auto& alert : alerts) alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
}

// All cases run on one simulator, so a failed line must also leave the device fit for the next
// script. The reasons are matched as parts of the message, which lets the rest of the wording
// change.
TEST_F(SimulatorTest, FirstFailureStopsTheScriptWithItsLine) {
    start();
    const std::string shot = tempPath("never.png");
    struct Case {
        const char* line;
        const char* reason;
    } cases[] = {
        {"tap 10", "usage: tap X Y"},
        {"fly away", "unknown command \"fly\""},
        {"network 5g", "unknown network \"5g\""},
        {"key z", "unknown key \"z\""},
        {"advance soon", "usage: advance"},
        {"expect \"no such text anywhere\"", "is not on the screen"},
        {"abedit delete Nobody", "nobody is called \"Nobody\""},
        {"push {\"aps\":", "not a JSON object"},
        {"type \"unclosed", "unclosed quote"},
        {"tap text=Nowhere", "no text=Nowhere shows"},
        {"tap CallKey x", "usage: tap"},
        {"key call extra", "usage: key NAME"},
        {"call connect", "no call is dialling or ringing"},
        {"call miss", "no call is ringing"},
        {"call end", "no call is up"},
        {"call incoming", "usage: call"},
        {"page Nowhere", "no page \"Nowhere\""},
        {"expect-not 最近通话", "is on the screen"},
        {"expect-row CallLogCell 0 Nobody", "does not hold \"Nobody\""},
        {"expect-row CallLogCell 99 Nobody", "no CallLogCell row 99 shows"},
    };
    for (const auto& c : cases) {
        // The bad line is the third: the comment line counts in the numbering although it does
        // nothing. The screenshot after it is the witness, as its file appears only if the script
        // went on past the failure.
        auto r = script("# first\ntree\n" + std::string(c.line) + "\nscreenshot " + shot + "\n");
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_TRUE(r.error.starts_with("line 3: ")) << r.error;
        EXPECT_NE(std::string::npos, r.error.find(c.reason)) << r.error;
        EXPECT_FALSE(platform::Files::exists(shot)) << c.line;
    }
    // A failed outside edit still brings the application back to the front.
    EXPECT_EQ(platform::ApplicationState::Active, platform::Application::sharedApplication().applicationState());
    platform::Files::remove(shot.substr(0, shot.rfind('/')));
}

// A check of what shows also fails while the screen shows what a person should not read:
// a text key, or Latin words outside the reviewed list on the Chinese screen.
TEST_F(SimulatorTest, ExpectFailsWhileARawKeyOrStrayLatinShows) {
    start();
    // Shows that the check passes on the untouched screen, so the failures below come from the
    // added label alone.
    ASSERT_TRUE(script("expect 最近通话\n").ok);
    struct Case {
        const char* text;
        const char* finding;
    } cases[] = {
        {"voip_need_register_again", "key: "},
        {"Upgrade now", "latin: "},
    };
    auto window = platform::Application::sharedApplication().keyWindow();
    ASSERT_TRUE(window);
    for (const auto& c : cases) {
        auto stray = std::make_shared<platform::Label>(platform::Rect{10, 200, 300, 30});
        stray->setText(c.text);
        window->addSubview(stray);
        auto r = script("# stray\nexpect 最近通话\n");
        // Removed before the checks so that the next case, and the last expect, start from a
        // screen without it.
        stray->removeFromSuperview();
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_TRUE(r.error.starts_with("line 2: expect: ")) << r.error;
        EXPECT_NE(std::string::npos, r.error.find(c.finding)) << r.error;
    }
    EXPECT_TRUE(script("expect 最近通话\n").ok);
}

TEST_F(SimulatorTest, KeptFolderKeepsStateBetweenRuns) {
    const std::string folder = tempPath("device");
    start(folder);
    EXPECT_TRUE(sim_.freshFolder());
    ASSERT_TRUE(script("abedit add \"Han Meimei\" 13200002222\n").ok);
    // Counted after the edit, so the total includes the added person and the second run has to
    // bring her back.
    const size_t people = platform::ab::AddressBookDevice::outsideBook()->personCount();
    const size_t calls = CallLog::queryAllCalllogs().size();
    sim_.stop();
    ASSERT_TRUE(platform::Files::exists(folder));

    // An existing folder must be used as it is: laying the sample down again would lose the added
    // person or double the calls, and the counts below would differ.
    start(folder);
    EXPECT_FALSE(sim_.freshFolder());
    EXPECT_EQ(people, platform::ab::AddressBookDevice::outsideBook()->personCount());
    EXPECT_EQ(calls, CallLog::queryAllCalllogs().size());
    sim_.stop();
    platform::Files::remove(folder.substr(0, folder.rfind('/')));
}

// A given start fixes the clock and the sample calls before it; a relaunch goes on from
// where the clock was rather than back to the start.
TEST_F(SimulatorTest, AGivenStartFixesTheClockAndTheSampleCalls) {
    constexpr double kStart = 1'781'091'000.0;
    phonesim::SimulatorOptions options;
    options.startTime = kStart;
    std::string why;
    ASSERT_TRUE(sim_.start(options, &why)) << why;
    int32_t newest = 0;
    for (const auto& c : CallLog::queryAllCalllogs()) newest = std::max(newest, c->callTime);
    // The newest sample call lies an hour and a half before the start: 1781091000 - 5400 =
    // 1781085600.
    EXPECT_EQ(static_cast<int32_t>(kStart - 1.5 * 3600), newest);
    EXPECT_GE(sim_.clock()->wallTime(), kStart);
    // Starting up may itself move the clock on, so up to an hour is allowed.
    EXPECT_LT(sim_.clock()->wallTime(), kStart + 3600);
    // Two hours is more than the hour allowed above, so a relaunch that fell back to the start
    // time would be caught.
    sim_.advance(7200);
    ASSERT_TRUE(sim_.relaunch(&why)) << why;
    // The fake clock's wall time is a sum of many steps, each rounded at this size (a
    // quarter of a microsecond): it may end a rounding below the exact mark.
    EXPECT_GE(sim_.clock()->wallTime(), kStart + 7200 - 1e-3);
}

// The dial pad over the sample book: Zhang Wei by the T9 keys of "zhang".
TEST_F(SimulatorTest, TypedNameListsZhang) {
    start();
    if (!Simulator::dialKeyPoint('9'))
        GTEST_SKIP() << "the application shows no dial pad yet, so there is nothing to type on";
    const std::string shot = tempPath("zhang.png");
    // The keys spell z-h-a-n-g: 9 holds z, 4 holds g and h, 2 holds a, 6 holds n. The second that
    // follows gives the search time to fill the list.
    auto r = script(
        "key 9\nkey 4\nkey 2\nkey 6\nkey 4\n"
        "advance 1s\n"
        "expect 张伟\n"
        "screenshot " +
        shot + "\n");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(platform::Files::exists(shot));
    platform::Files::remove(shot.substr(0, shot.rfind('/')));
}

// Every page the application opens by name (pushes, links, "page NAME") draws the
// skin's background over the screen and has a back button that leaves it.
TEST_F(SimulatorTest, EveryPageByNameHasItsBackgroundAndAWayBack) {
    start();
    auto navigation = AppContext::get().navigationController();
    ASSERT_TRUE(navigation);
    // Every page is opened from this controller and must return to it, so each round of the loop
    // begins at the same place.
    const auto root = navigation->topViewController();
    const auto screen = platform::Screen::mainScreen().bounds().size;
    for (const auto& name : Navigator::names(false)) {
        auto route = Navigator::named(name, false);
        ASSERT_TRUE(route && Navigator::open(*route)) << name;
        // Lets the page's opening finish before its views are searched and tapped.
        sim_.advance(1);
        sim_.settle();
        auto page = navigation->topViewController();
        // The back button of the page's header: the base page's, or the account pages' bar's.
        std::shared_ptr<platform::View> back;
        if (auto fennick = std::dynamic_pointer_cast<FennickViewController>(page)) back = fennick->backButton();
        if (auto skins = std::dynamic_pointer_cast<SkinSettingViewController>(page)) back = skins->backButton();
        for (const auto& v : page->view()->subviews()) {
            if (auto bar = std::dynamic_pointer_cast<VoipTopSectionHeaderBar>(v)) back = bar->backButton();
            // Pages that build their own header: the header button at its left end.
            if (std::dynamic_pointer_cast<HeaderBar>(v) && !back)
                for (const auto& b : v->subviews())
                    if (std::dynamic_pointer_cast<ZVHeaderButton>(b) && b->frame().origin.x == 0) back = b;
        }
        // The personal centre's header is its head view, somewhere in its scrolling content.
        std::vector<std::shared_ptr<platform::View>> stack = page->view()->subviews();
        // Walks the whole view tree below the page, but only when the direct subviews gave no
        // button, and stops at the first head view that has one.
        while (!back && !stack.empty()) {
            auto v = stack.back();
            stack.pop_back();
            if (auto head = std::dynamic_pointer_cast<AbsHeadView>(v)) back = head->backButton();
            for (const auto& child : v->subviews()) stack.push_back(child);
        }
        ASSERT_TRUE(back) << name << " is not a page with a header and a back button";
        ASSERT_NE(root, page) << name;
        // A view of the page with an opaque colour covers the screen below the status bar.
        bool background = false;
        auto candidates = page->view()->subviews();
        candidates.push_back(page->view());
        for (const auto& v : candidates) {
            auto colour = v->backgroundColor();
            // Nearly opaque, as wide as the screen, and at most 20 points shorter: on a 568-point
            // screen 548 is enough.
            if (colour && colour->alpha > 0.99 && v->frame().size.width >= screen.width &&
                v->frame().size.height >= screen.height - 20 && !v->isHidden())
                background = true;
        }
        EXPECT_TRUE(background) << name << " draws no background";
        ASSERT_TRUE(!back->isHidden() && back->window()) << name;
        // The button's centre goes from its own coordinates to the window's and then to the
        // screen's, where taps are injected. The tap takes the same way as a finger, so a view
        // lying over the button would make the test fail.
        const auto p = back->window()->convertPointToScreen(back->convertPointToView(back->bounds().center(), nullptr));
        platform::EventInjector::tap(p);
        sim_.advance(1);
        sim_.settle();
        EXPECT_EQ(root, navigation->topViewController()) << "the back button does not leave " << name;
    }
}

// Choosing the sample phone's second skin on the skin page re-skins the dial pad behind it.
TEST_F(SimulatorTest, ChoosingASecondSkinReskinsTheDialPad) {
    start();
    const std::string shot = tempPath("dialpad.png");
    // Reads the colour at point (40, 50) of the latest screenshot. The image's width in pixels
    // over 320 points gives the factor: 640 pixels make it 2, and pixel (80, 100) is read. A
    // screenshot that cannot be loaded gives 0.
    auto headerPixel = [&] {
        auto image = platform::Image::imageWithContentsOfFile(shot);
        if (!image) return 0u;
        const double scale = image->size().width * image->scale() / 320;  // pixels per point
        return image->pixelAt(static_cast<int>(40 * scale), static_cast<int>(50 * scale));
    };
    ASSERT_TRUE(script("screenshot " + shot + "\n").ok);
    const uint32_t before = headerPixel();
    // Each tap is followed by a second of device time so that the next one meets a settled screen.
    // The last screenshot overwrites the first, so the same helper then reads the new header.
    auto r = script(
        "page SkinSettingViewController\n"
        "advance 2\n"
        "tap text=本地主题\n"
        "advance 1\n"
        "tap text=海洋\n"
        "advance 1\n"
        "tap 25 42\n"
        "advance 1\n"
        "screenshot " +
        shot + "\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(ZVDialerResourceManager::sharedManager().skinTheme(), "sample.skin.ocean");
    EXPECT_NE(headerPixel(), before);
    // The mask drops the top byte and leaves the three colour bytes.
    EXPECT_EQ(headerPixel() & 0xFFFFFF, 0x00796Bu);  // Ocean's header
    platform::Files::remove(shot.substr(0, shot.rfind('/')));
}

// A setting changed just before the simulator ends is there at the next launch.
TEST_F(SimulatorTest, QuittingAtOnceKeepsWhatWasSet) {
    const std::string folder = tempPath("device");
    start(folder);
    if (!Simulator::dialKeyPoint('*')) GTEST_SKIP() << "no dial pad shows";
    // The long press on the star key brings up the letter keys, which the Q key proves.
    auto r = script("longpress key=*\nexpect key=\"Q\"\n");
    ASSERT_TRUE(r.ok) << r.error;
    // Stops with no time advanced after the change, so the setting has to be saved by the stop at
    // the latest.
    sim_.stop();
    start(folder);
    // The number keys must be gone as well, or the letters would merely be showing beside them.
    r = script("expect key=\"Q\"\nexpect-not NumberKey\n");
    EXPECT_TRUE(r.ok) << r.error;
    sim_.stop();
    platform::Files::remove(folder.substr(0, folder.rfind('/')));
}

}  // namespace
