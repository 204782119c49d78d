/*
 * Covers how toasts are built from rules, which toolbar toast is chosen, and what reports of
 * showing, clicking, closing and cleaning do. Tests load rules as text, ask for the toolbar toast
 * and send reports by feature id, then look at the history, the resource files and the recorded
 * statistics. Reports change the history and the process-wide toolbar time, and the next choice
 * depends on both, so the order of calls and the clock steps between them are part of what is
 * tested.
 */
#include "app/presentation/PresentToast.h"

#include "RulesFixture.h"
#include "app/presentation/PresentEventCodes.h"
#include "app/presentation/PresentHistory.h"
#include "app/presentation/PresentHistoryManager.h"
#include "app/presentation/BackgroundImageToast.h"
#include "app/presentation/PresentToastFactory.h"
#include "app/presentation/ToolbarToast.h"

using platform::Value;

namespace {
constexpr int32_t kToastDay = 86400;
}

class PresentToastTest : public RulesTest {};

TEST_F(PresentToastTest, CommonKeysDefaultsAndWordLists) {
    // The numbers are the parsed rule values. A word list depends on its order for clearRule:
    // none|afterclose gives 6, but afterclose|none gives 4. For notShowAgain,
    // afterclick|afterclean gives 3. An unknown clearRule word gives the default 1, while an
    // unknown ensureNetwork word gives 0 and not the 4 used when the key is absent.
    struct Case {
        Value::Dictionary attributes;
        bool allowClean, clickClean;
        int clearRule, notShowAgain, ensureNetwork, downloadStrategy;
    };
    const Case cases[] = {
        {{}, true, false, 1, 0, 4, 0},
        {{{"clearRule", "none|afterclose"}}, true, false, 6, 0, 4, 0},
        {{{"clearRule", "afterclose|none"}}, true, false, 4, 0, 4, 0},
        {{{"clearRule", "AFTERACTION"}}, true, false, 1, 0, 4, 0},
        {{{"clearRule", "whatever"}}, true, false, 1, 0, 4, 0},
        {{{"notShowAgain", "afterclick|afterclean"}}, true, false, 1, 3, 4, 0},
        {{{"notShowAgain", "never"}}, true, false, 1, 0, 4, 0},
        {{{"ensureNetwork", "WIFI"}, {"downloadStrategy", "aftermatch"}}, true, false, 1, 0, 1, 1},
        {{{"ensureNetwork", "cable"}, {"allowClean", "no"}, {"clickClean", "Yes"}}, false, true, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto toast = PresentToastFactory::generateWithNameAndDictionary("toolbarToast", Value(c.attributes));
        ASSERT_TRUE(toast);
        SCOPED_TRACE(Value(c.attributes).description());
        EXPECT_EQ(c.allowClean, toast->allowClean);
        EXPECT_EQ(c.clickClean, toast->clickClean);
        EXPECT_EQ(c.clearRule, toast->clearRule);
        EXPECT_EQ(c.notShowAgain, toast->notShowAgainRule);
        EXPECT_EQ(c.ensureNetwork, toast->ensureNetwork);
        EXPECT_EQ(c.downloadStrategy, toast->downloadStrategy);
    }
    // The class name is not an element name.
    EXPECT_FALSE(PresentToastFactory::generateWithNameAndDictionary("ToolbarToast", Value(Value::Dictionary{})));
}

TEST_F(PresentToastTest, KindsReadTheirOwnKeysAndChildTexts) {
    auto set = load(R"(<Rules><strategy/>
        <pushEvent fid="b1"><backgroundImageToast imageType="Event" startTime="s" endTime="e">
            <display>Hi</display><description>More</description><imageUrl></imageUrl>
            <action action="dummy"/></backgroundImageToast></pushEvent>
        <pushEvent fid="b2"><backgroundImageToast startTime="s"><action action="dummy"/></backgroundImageToast>
            <freecallHangupToast type="STRONG"><action action="dummy"/></freecallHangupToast></pushEvent>
        </Rules>)");
    // Feature b2 holds two toasts of different kinds, so two features make three toasts.
    ASSERT_EQ(3u, set->toasts.size());
    auto b1 = std::dynamic_pointer_cast<BackgroundImageToast>(set->findToastByFeatureId("b1"));
    ASSERT_TRUE(b1);
    EXPECT_EQ(1, b1->imageType);
    EXPECT_EQ("s", b1->startTime.value_or(""));
    EXPECT_EQ("Hi", b1->display.value_or(""));
    // The text of the description element ends up in the summary field.
    EXPECT_EQ("More", b1->summary.value_or(""));
    EXPECT_FALSE(b1->needRunBackgroundTask(false));  // an empty picture URL needs nothing
    // Both toasts of b2 share one id, so a lookup by id could return either. The kind picks the
    // right one here, which relies on the toast of b1 being first in the list.
    auto b2 = std::dynamic_pointer_cast<BackgroundImageToast>(
        set->toasts[1]->isKindOf(PresentToastKind::BackgroundImage) ? set->toasts[1] : set->toasts[2]);
    ASSERT_TRUE(b2);
    EXPECT_FALSE(b2->startTime);  // read only for an event picture
}

TEST_F(PresentToastTest, ToolbarQuietPeriodStartsWhenAToolbarToastIsTakenAway) {
    // 3 means a wait of three days after a toast was taken away, -1 means that no toolbar toast is
    // given at all, and 0 means no wait.
    for (int days : {3, -1, 0}) {
        SCOPED_TRACE(days);
        // Each round starts with no quiet period left over from the one before.
        PresentHistoryManager::setLastToolbarPresentTime(0);
        // Unlimited prompts and an interval of 0 take away the feature's own limits, so only the
        // quiet period can hold the toast back. The history of "t" lives on through the rounds,
        // and with a limit on showings a later round could fail for that reason.
        load(
            R"(<Rules><strategy toolbarQuietDays=")" + std::to_string(days) +
            R"("/><pushEvent fid="t" promptTimes="-1" promptInterval="0"><toolbarToast><action action="dummy"/></toolbarToast></pushEvent></Rules>)");
        auto toast = system_->getToolbarToast();
        if (days == -1) {
            EXPECT_FALSE(toast);
            continue;
        }
        ASSERT_TRUE(toast);
        system_->shown("t");
        // Ten seconds between showing and cleaning tell the two times apart: the quiet period
        // starts at the cleaning.
        clock_->setWallTime(now() + 10);
        system_->cleaned("t");
        const int32_t t = now();
        EXPECT_EQ(t, PresentHistoryManager::getLastToolbarPresentTime());
        if (days > 0) {
            // Three days are 259200 s, so at 259199 s there is still no toast and at 259200 s it
            // is back. With 0 days the toast is available at the very instant of the cleaning.
            clock_->setWallTime(t + days * kToastDay - 1);
            EXPECT_FALSE(system_->getToolbarToast());
        }
        clock_->setWallTime(t + days * kToastDay);
        EXPECT_TRUE(system_->getToolbarToast());
    }
}

TEST_F(PresentToastTest, RealtimeComesFirstAlsoAfterAClick) {
    // The realtime feature comes second in the text, so finding it in front shows that priority,
    // not document order, decides.
    auto set = load(R"(<Rules><strategy/>
        <pushEvent fid="n"><toolbarToast><action action="dummy"/></toolbarToast></pushEvent>
        <pushEvent fid="r" priority="realtime"><toolbarToast><action action="dummy"/></toolbarToast></pushEvent>
        </Rules>)");
    ASSERT_TRUE(system_->getToolbarToast());
    EXPECT_EQ("r", system_->getToolbarToast()->toastId);
    // A click is recorded but neither retires "r" nor moves it from the front. No showing is
    // reported in this test, so its single permitted showing is not used up and it can still be
    // chosen.
    system_->clicked("r");
    EXPECT_TRUE(history("r")->getisCLicked());
    EXPECT_EQ("r", system_->getPresentations()->toasts.front()->toastId);
    system_->clicked("n");
    EXPECT_EQ("r", system_->getToolbarToast()->toastId);
}

TEST_F(PresentToastTest, ReportsKeepTheHistoryAndCleanRetiresAndDeletesResources) {
    load(R"(<Rules><strategy/>
        <pushEvent fid="c" promptTimes="5"><toolbarToast notShowAgain="afterclean" clearRule="afterclose">
            <imageUrl>https://127.0.0.1:1/p.png</imageUrl><autoDownloadUrl>https://127.0.0.1:1/a.zip</autoDownloadUrl>
            <action action="dummy"/></toolbarToast></pushEvent></Rules>)");
    const std::string folder = driver_->folder;
    // The picture and the folder are made by hand and entered in the history, so both resources
    // count as present. No download is then needed, as needRunBackgroundTask confirms, and the
    // URLs need no server behind them.
    EXPECT_TRUE(platform::Files::writeFileAtomically(folder + "/c.png", std::string("png")));
    platform::Files::createDirectories(folder + "/c");
    history("c")->setImagePathAndSave("c.png");
    history("c")->setFilePathAndSave("c");
    auto toast = system_->getToolbarToast();
    ASSERT_TRUE(toast);
    EXPECT_FALSE(toast->needRunBackgroundTask(false));

    system_->shown("c");
    EXPECT_EQ(1, history("c")->getAlreadyPresentTimes());
    EXPECT_TRUE(history("c")->getIsShown());
    system_->closed("c");  // a close does not retire it, and keeps the resources under the limit
    EXPECT_FALSE(history("c")->getIsClear());
    EXPECT_TRUE(platform::Files::exists(folder + "/c.png"));
    EXPECT_EQ(present_event::kToastClosed, system_->getCleanType());

    // One showing out of five is used, and the close did not retire the toast, so it can be shown
    // and reported again.
    system_->shown("c");
    // Cleaning is the event named in notShowAgain, so it retires the record although only two of
    // five showings are used. It also clears the shown flag, keeps the event code as clearType,
    // and deletes both the picture and the unpacked folder.
    system_->cleaned("c");
    EXPECT_TRUE(history("c")->getIsClear());
    EXPECT_FALSE(history("c")->getIsShown());
    EXPECT_EQ(present_event::kToastCleaned, history("c")->clearType);
    EXPECT_FALSE(platform::Files::exists(folder + "/c.png"));
    EXPECT_FALSE(platform::Files::exists(folder + "/c"));
    EXPECT_FALSE(system_->getToolbarToast());

    // Retired: later reports change nothing and record nothing.
    const auto records = statistics_->records.size();
    // Set by hand so that a report which still had an effect would clear the flag and fail the
    // check below.
    history("c")->isShown = true;
    system_->closed("c");
    system_->cleaned("c");
    EXPECT_EQ(records, statistics_->records.size());
    EXPECT_TRUE(history("c")->getIsShown());
    // Compared letter for letter and in order. The two reports sent after the retirement add no
    // entry.
    EXPECT_EQ((std::vector<std::string>{"c SHOW", "c DISMISS TOASTCLOSED", "c SHOW", "c DISMISS TOASTDCLEANED"}),
              statisticTypes());
}

TEST_F(PresentToastTest, ResourceDeletionStaysInsideTheStorageFolder) {
    load(R"(<Rules><strategy/><pushEvent fid="e"><toolbarToast notShowAgain="afterclean">
        <imageUrl>https://127.0.0.1:1/p.png</imageUrl><action action="dummy"/></toolbarToast></pushEvent></Rules>)");
    const std::string outside = home_ + "/keep.txt";
    EXPECT_TRUE(platform::Files::writeFileAtomically(outside, std::string("keep")));
    // The recorded path climbs out of the storage folder. Deleting it must be refused, yet the
    // cleaning must still retire the toast.
    history("e")->setImagePathAndSave("../keep.txt");
    // No showing was reported before this, so cleaning retires a toast that does not count as
    // shown as well.
    system_->cleaned("e");
    EXPECT_TRUE(history("e")->getIsClear());
    EXPECT_TRUE(platform::Files::exists(outside));
}
