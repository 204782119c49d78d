// The history page: empty and filled states, refreshes that bring events or nothing, the
// 100-row limit, its usage record, and the rows' composed sentences.
#include "StreamFixture.h"
#include "app/rewards/ui/stream/UserStreamViewController.h"
#include "app/rewards/ui/stream/ZuviStreamCell.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

using platform::testserver::Reply;

class UserStreamPageTest : public StreamTest {
protected:
    // Pushes the page without animation and pumps until idle, so its first history call has been
    // answered when the test looks at it. The server's reply must therefore be set before calling
    // this.
    std::shared_ptr<UserStreamViewController> open(int type) {
        auto page = UserStreamViewController::initWithBonusTypeAndHeaderTitleBgColor(type, "title",
                                                                                     platform::Color::blackColor());
        nav_->pushViewController(page, false);
        EXPECT_TRUE(platform::pumpUntilIdle());
        return page;
    }
    static int rows(UserStreamViewController& page) { return page.streamTableView()->numberOfRowsInSection(0); }
};

TEST_F(UserStreamPageTest, OpensEmptyAndFillsWhenARefreshBringsEvents) {
    host.server.on("POST", "/voip/voip_history", Reply(200, R"({"result_code":2000,"result":{"history":[]}})"));
    auto page = open(2);
    ASSERT_TRUE(page->noThingsView());
    EXPECT_FALSE(page->noThingsView()->isHidden());
    EXPECT_EQ(0, rows(*page));
    EXPECT_EQ("title", page->headBar()->headerTitle()->text());
    EXPECT_EQ("J", page->headBar()->headerButton()->titleForState(platform::ControlState::Normal));

    // Takes the place of the empty answer for the same path. The three events are "e0" at 1002 s
    // down to "e2" at 1000 s, sent in milliseconds, with the page's own type 2.
    host.server.on("POST", "/voip/voip_history", Reply(200, historyAnswer(3, 1000, 2)));
    page->headBar()->headerButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    // The press only starts the request, so the rows are waited for rather than read at once.
    ASSERT_TRUE(platform::pumpUntil([&] { return rows(*page) == 3; }));
    EXPECT_TRUE(page->noThingsView()->isHidden());
    auto cell = std::dynamic_pointer_cast<ZuviStreamCell>(page->streamTableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_NE(std::string::npos, cell->mainLabel()->attributedText()->string().find("e0"));  // newest first

    // A refresh that brings nothing keeps the list.
    host.server.on("POST", "/voip/voip_history", Reply(200, R"({"result_code":2000,"result":{"history":[]}})"));
    // The row count is 3 before and after this refresh and cannot show that it happened; the
    // server's request count can.
    const size_t before = host.server.requestCount();
    page->getHistory();
    ASSERT_TRUE(platform::pumpUntil([&] { return host.server.requestCount() > before; }));
    // The request reaching the server is not yet the answer being handled: without this pump the
    // checks below could pass on the list as it was before.
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(3, rows(*page));
    EXPECT_TRUE(page->noThingsView()->isHidden());

    // Back pops the page.
    page->gotoBack();
    // Only the root controller is left once the page has been popped.
    ASSERT_TRUE(platform::pumpUntil([&] { return nav_->viewControllers().size() == 1; }));
    EXPECT_TRUE(usagePaths().empty());  // the minutes page records nothing
}

TEST_F(UserStreamPageTest, ShowsTheNewest100AndRecordsTheTrafficPage) {
    // Events e0 to e119 at 1000 to 1119 s go straight into the local store; as the server answers
    // with an empty history, the rows can only come from there.
    for (int i = 0; i < 120; ++i)
        EXPECT_TRUE(
            ZuviHistoryManager::insertHistory(C2CHistoryInfo{"e" + std::to_string(i), 5, 1, 1000 + i, false, ""}));
    host.server.on("POST", "/voip/voip_history", Reply(200, R"({"result_code":2000,"result":{"history":[]}})"));
    auto page = open(1);
    EXPECT_TRUE(page->noThingsView()->isHidden());
    // 20 of the 120 stored events are cut off; with the newest kept, the rows run from e119 down
    // to e20.
    EXPECT_EQ(100, rows(*page));
    EXPECT_EQ("e119", page->manager().zuviHistoryCacheArray().front().eventName);
    // Exactly one record for opening the type 1 page, where the type 2 page leaves none.
    EXPECT_EQ(std::vector<std::string>{"EV_FLOW_STREAM_PAGE"}, usagePaths());
}

TEST_F(UserStreamPageTest, RowSentences) {
    // The fixed pieces come from the same string table as the page's texts, so a reworded
    // translation does not break the test.
    const std::string t1 = platform::L("stream_sharelabel_title1"), t2 = platform::L("stream_sharelabel_title2"),
                      t3 = platform::L("stream_sharelabel_title3"), t4 = platform::L("stream_sharelabel_title4");
    const auto colour = [](const char* style) { return *ZVDialerResourceManager::getColorForStyle(style); };
    // Type 1 amounts are in MB and a spent amount loses its sign: -100 gives "100MB". Type 2
    // amounts are seconds cut to whole minutes towards zero: 59 gives 0, 3600 gives 60, and -90
    // gives -1 with the sign kept and the same sentence as a gain.
    struct Case {
        C2CHistoryInfo event;
        std::string amount, sentence;
        // The amount when traffic is spent, the event's name in the minutes sentences.
        std::string colouredPiece;  // the piece in the first colour
    } cases[] = {
        {{"签到", -100, 1, 0, false, ""}, "100MB", t4 + "100MB" + t3, "100MB"},
        {{"签到", 59, 2, 0, false, ""}, "0分钟", t1 + "签到" + t2 + "0分钟", "签到"},
        {{"签到", 3600, 2, 0, false, ""}, "60分钟", t1 + "签到" + t2 + "60分钟", "签到"},
        {{"签到", -90, 2, 0, false, ""}, "-1分钟", t1 + "签到" + t2 + "-1分钟", "签到"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.amount, ZuviStreamCell::amountText(c.event));
        const auto text = ZuviStreamCell::sentence(c.event);
        EXPECT_EQ(c.sentence, text.string());
        bool found = false;
        // The piece must be a run of its own, since the whole run text is compared; if no run
        // matches, found stays false and the case fails.
        for (const auto& run : text.runs)
            if (run.text == c.colouredPiece) found = run.color == colour("stream_mainlabel_first_color");
        EXPECT_TRUE(found) << c.sentence;
    }
    // A traffic gain whose name holds T3: the closing T3 is plain, the name keeps its colour.
    ASSERT_FALSE(t3.empty());
    // With T3 in the name as well, looking it up by text could hit the name first and colour the
    // wrong stretch.
    const C2CHistoryInfo gain{"送" + t3, 20, 1, 0, false, ""};
    const auto text = ZuviStreamCell::sentence(gain);
    ASSERT_FALSE(text.runs.empty());
    EXPECT_EQ(t3, text.runs.back().text);
    EXPECT_EQ(colour("stream_mainlabel_text_color"), text.runs.back().color);
    // Gathered over all runs, so one matching run is enough and its place does not matter. In a
    // gain the amount has the third colour, not the first as in the spent case above.
    bool nameColoured = false, amountColoured = false;
    for (const auto& run : text.runs) {
        nameColoured |= run.text == gain.eventName && run.color == colour("stream_mainlabel_first_color");
        amountColoured |= run.text == "20MB" && run.color == colour("stream_mainlabel_third_color");
    }
    EXPECT_TRUE(nameColoured);
    EXPECT_TRUE(amountColoured);
    // 1,700,000,000 s is 22:13:20 UTC on 14 November, so the expected text holds in a UTC+8 time
    // zone, with the seconds dropped.
    EXPECT_EQ("2023-11-15 06:13", ZuviStreamCell::timeText({"", 0, 1, 1'700'000'000, false, ""}));
}

}  // namespace
