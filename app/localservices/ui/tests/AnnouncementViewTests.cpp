/*
 * Checks the announcement row, which shows one text of a group and slides to the next every five
 * seconds. The position is kept in the group, not in the row, so a row built later for the same
 * group goes on where the last one stopped. Time is moved by the event injector: a turn starts at
 * 5 s, is still sliding at 5.5 s and has ended by 6.1 s. Taps go through the window as touches,
 * and the links they open are collected instead of opened.
 */
#include <gtest/gtest.h>

#include "app/localservices/ui/AnnouncementRowView.h"
#include "app/localservices/IndexSections.h"
#include "app/localservices/tests/LocalServicesTestSupport.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::EventInjector;

namespace {

class AnnouncementViewTest : public LocalServicesTest {
protected:
    void SetUp() override {
        LocalServicesTest::SetUp();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        ypSetLinkOpenerForTesting([this](const QXUrl& link) { opened.push_back(link.url.value_or("")); });
    }
    void TearDown() override {
        // The opener refers to this fixture, so it is taken away before the fixture ends.
        ypSetLinkOpenerForTesting(nullptr);
        EventInjector::runDueTimers();
        window.reset();
        LocalServicesTest::TearDown();
    }
    // Each text gets a link ending in that text, so an opened link tells which one was tapped. The
    // 3 is the group's index, which the row takes as its tag.
    static std::shared_ptr<SectionGroup> group(const std::vector<std::string>& texts) {
        auto g = std::make_shared<SectionGroup>("announcement", 3);
        for (const auto& t : texts) {
            auto a = std::make_shared<SectionAnnouncement>();
            a->text = t;
            a->qxUrl = QXUrl::initWithUrl("https://svc.test/" + t);
            g->sectionArray.push_back(a);
        }
        return g;
    }
    std::shared_ptr<AnnouncementRowView> show(const std::shared_ptr<SectionGroup>& g) {
        auto row = AnnouncementRowView::initWithFrame({0, 100, 320, 40}, g);
        window->addSubview(row);
        platform::Renderer::renderView(*row, 1);
        return row;
    }
    // The tolerance of 0.001 is below one colour step (1/255, about 0.004), so neighbouring shades
    // are told apart.
    static void expectColour(unsigned rgb, const platform::Color& c) {
        EXPECT_NEAR(((rgb >> 16) & 0xff) / 255.0, c.red, 1e-3);
        EXPECT_NEAR(((rgb >> 8) & 0xff) / 255.0, c.green, 1e-3);
        EXPECT_NEAR((rgb & 0xff) / 255.0, c.blue, 1e-3);
    }
    static std::string shownText(const AnnouncementRowView& row) { return row.cellView()->topLabel()->text(); }

    std::shared_ptr<platform::Window> window;
    std::vector<std::string> opened;
};

TEST_F(AnnouncementViewTest, TextsTurnEveryFiveSecondsAndARebuiltRowContinues) {
    auto g = group({"A", "B", "C"});
    auto row = show(g);
    EXPECT_EQ(3, row->tag());
    EXPECT_EQ("A", shownText(*row));
    EXPECT_EQ("B", row->cellView()->centerLabel()->text());
    EventInjector::advanceClock(5.5);  // sliding
    EXPECT_EQ("A", shownText(*row));
    EventInjector::advanceClock(0.6);
    // The turn has ended: the labels have moved on by one text and the offset is back at 0, ready
    // for the next slide.
    EXPECT_EQ("B", shownText(*row));
    EXPECT_EQ(0, row->cellView()->contentOffset().y);
    EventInjector::advanceClock(5);
    EXPECT_EQ("C", shownText(*row));
    // After the last text the next one is the first again.
    EXPECT_EQ("A", row->cellView()->centerLabel()->text());

    row->removeFromSuperview();
    auto rebuilt = show(g);
    // The new row starts at C, as the group's position is 2.
    EXPECT_EQ("C", shownText(*rebuilt));
    EventInjector::advanceClock(5);
    EXPECT_EQ("C", shownText(*row));  // the old row off the screen stands still
    EventInjector::advanceClock(1.1);
    EXPECT_EQ("A", shownText(*rebuilt));
    // The position wraps from 2 to 0.
    EXPECT_EQ(0, g->current);
}

TEST_F(AnnouncementViewTest, OneTextStandsStillWithoutATimer) {
    auto row = show(group({"only"}));
    EXPECT_EQ(nullptr, row->cellView()->repeatingTimer());
    EventInjector::advanceClock(12);
    EXPECT_EQ("only", shownText(*row));
    // With one text, the next one is the same text.
    EXPECT_EQ("only", row->cellView()->centerLabel()->text());
}

TEST_F(AnnouncementViewTest, ATapOnTheTextPressesTheRowAndOpensTheTextShown) {
    auto g = group({"A", "B"});
    auto row = show(g);
    EventInjector::advanceClock(5.5);  // mid-slide: A is still current
    int id = EventInjector::touchDown({200, 120});
    EXPECT_TRUE(row->pressed());
    platform::Renderer::renderView(*row, 1);
    expectColour(0x2da1f7, row->cellView()->topLabel()->textColor());
    EventInjector::touchUp(id);
    // The tap takes effect a moment after the finger lifts, so the clock moves a little first.
    EventInjector::advanceClock(0.11);
    EXPECT_EQ((std::vector<std::string>{"https://svc.test/A"}), opened);
    platform::Renderer::renderView(*row, 1);
    expectColour(0x666666, row->cellView()->topLabel()->textColor());
}

TEST_F(AnnouncementViewTest, OneTimerTurnsTheGroupAfterRebuildsAndADiscardedCellsTimerStops) {
    auto g = group({"A", "B", "C", "D"});
    std::vector<std::shared_ptr<AnnouncementRowView>> kept;  // old rows the list still holds
    for (int i = 0; i < 3; ++i) {
        if (!kept.empty()) kept.back()->removeFromSuperview();
        kept.push_back(show(g));
    }
    EventInjector::advanceClock(6.1);
    // Three rows were built for the group, but 6.1 s bring a single turn; had the old rows' timers
    // gone on, the position would be further.
    EXPECT_EQ(1, g->current);

    kept.back()->removeFromSuperview();
    EventInjector::advanceClock(12);
    EXPECT_EQ(1, g->current);  // off the screen: stopped

    // A row made and dropped without ever showing: its timer ends with it.
    auto dropped = AnnouncementRowView::initWithFrame({0, 0, 320, 40}, g);
    // The timer is held here so that it can still be asked after the cell is gone.
    std::shared_ptr<platform::Timer> timer = dropped->cellView()->repeatingTimer();
    ASSERT_TRUE(timer && timer->isValid());
    dropped.reset();
    EXPECT_FALSE(timer->isValid());
    EventInjector::advanceClock(12);
    EXPECT_EQ(1, g->current);
}

TEST_F(AnnouncementViewTest, AResetShowsTheNewGroupsTexts) {
    auto row = show(group({"A", "B"}));
    // The row stays and takes another group, starting at that group's own position.
    row->resetWithAnnouncementData(group({"X", "Y"}));
    platform::Renderer::renderView(*row, 1);
    EXPECT_EQ("X", shownText(*row));
    EXPECT_EQ("Y", row->cellView()->centerLabel()->text());
}

}  // namespace
