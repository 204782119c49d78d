/*
 * Checks how text changes queue, freeze and colour the labels of the animated text view, with time
 * moved by hand through advance. Each test starts from the text "connecting"; changes go in
 * through the view's methods, and the blocks passed with them append names to events, which shows
 * when and in what order changes start. Time steps stop just before and just after an expected
 * boundary to pin the durations.
 */
#include <string>
#include <vector>

#include "CallingViewsFixture.h"
#include "app/calling/ui/views/CallingAnimateTextView.h"
#include "platform/ui/Label.h"

namespace {

class CallingAnimateTextViewTest : public CallingViewsTest {
protected:
    void SetUp() override {
        CallingViewsTest::SetUp();
        view = CallingAnimateTextView::initWithFrame({0, 0, 180, 180});
        window->addSubview(view);
        view->setInitialText("connecting");
    }
    // The returned block captures the fixture itself, so it must not outlive the test.
    std::function<void()> note(const std::string& what) {
        return [this, what] { events.push_back(what); };
    }
    std::shared_ptr<CallingAnimateTextView> view;
    std::vector<std::string> events;
};

TEST_F(CallingAnimateTextViewTest, ChangesSentDuringAnAnimationPlayInOrderWithTheirBlocks) {
    view->chaneTextChangingBlock("asking", note("asking"));
    EXPECT_EQ(std::vector<std::string>{"asking"}, events);  // the block runs as the change starts
    view->chaneTextChangingBlock("ringing", note("ringing"));
    view->highLightChangeTextChangingBlock("is a user", note("is a user"));
    view->chaneTextChangingBlock("free call", note("free call"));
    EXPECT_EQ(3u, view->queuedChanges());

    advance(1.49);  // a plain change takes 1.5 s
    EXPECT_EQ(1u, events.size());
    advance(0.02);
    EXPECT_EQ((std::vector<std::string>{"asking", "ringing"}), events);
    EXPECT_EQ("ringing", view->visibleText());

    advance(1.5);  // the highlighted one starts: it swells for 0.75 s, then shrinks for 0.75 s
    ASSERT_EQ(3u, events.size());
    auto swelling = view->visibleLabel();
    EXPECT_EQ("is a user", view->visibleText());
    // Only about 0.01 s into the swelling the transform already reads 1.3, so it gives the value
    // the phase is heading for, not the size on screen at that moment.
    EXPECT_EQ(platform::AffineTransform::scale(1.3, 1.3), swelling->transform());
    advance(0.76);
    EXPECT_EQ(platform::AffineTransform::identity(), swelling->transform());
    // At about 3.77 s shrinking has begun but the change runs until 4.5 s, so "free call" must
    // still wait; the next two steps land at 4.49 s and 4.51 s.
    EXPECT_EQ(3u, events.size());
    advance(0.72);
    EXPECT_EQ(3u, events.size());
    advance(0.02);
    EXPECT_EQ((std::vector<std::string>{"asking", "ringing", "is a user", "free call"}), events);
    advance(1.5);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ("free call", view->visibleText());
    // The outgoing label is back in place, invisible.
    auto hidden = view->visibleLabel() == view->mainLabel() ? view->altLabel() : view->mainLabel();
    EXPECT_EQ(0, hidden->alpha());
    EXPECT_EQ(view->mainLabel()->frame(), hidden->frame());
}

TEST_F(CallingAnimateTextViewTest, AForcedChangeWaitsDropsTheQueueAndFreezesUntilANewInitialText) {
    view->chaneTextChangingBlock("asking", note("asking"));
    view->chaneTextChangingBlock("ringing", note("ringing"));
    bool done = false;
    view->forceChangeTextWithDoneBlock(std::string("network error"), [&] { done = true; });
    // Frozen at once, though the forced text must still wait for "asking" to finish.
    EXPECT_TRUE(view->isFrozen());
    advance(1.49);
    EXPECT_FALSE(done);
    advance(0.02);  // the running change ended; the forced one starts, 0.1 s long
    EXPECT_EQ(0u, view->queuedChanges());
    EXPECT_FALSE(done);
    advance(0.1);
    EXPECT_TRUE(done);
    EXPECT_EQ("network error", view->mainLabel()->text());
    EXPECT_EQ("network error", view->visibleText());
    EXPECT_EQ(std::vector<std::string>{"asking"}, events);  // the queued change never played

    view->hideIndicator();
    view->showIndicator();
    // While frozen showIndicator has no effect, so the dots stay hidden until setInitialText below
    // brings them back.
    EXPECT_TRUE(view->indicatorLabel()->isHidden());
    view->chaneTextChangingBlock("late", note("late"));
    // Two seconds is longer than a plain change, so "late" would have started and ended by now if
    // it had been accepted.
    advance(2);
    EXPECT_EQ("network error", view->visibleText());
    EXPECT_EQ(1u, events.size());

    view->setInitialText("connecting");
    EXPECT_FALSE(view->isFrozen());
    EXPECT_FALSE(view->indicatorLabel()->isHidden());
    view->chaneTextChangingBlock("again", note("again"));
    EXPECT_EQ("again", view->visibleText());
}

TEST_F(CallingAnimateTextViewTest, InitialTextEmptiesTheQueueAndNoChangeFreezes) {
    view->chaneTextChangingBlock("asking");
    view->chaneTextChangingBlock("ringing", note("ringing"));
    view->setInitialText("connecting again");
    EXPECT_EQ(0u, view->queuedChanges());
    // The text lands on the label that is coming in, so it is what shows once the change ends.
    EXPECT_EQ("connecting again", view->visibleText());
    // 3.1 s covers two plain changes of 1.5 s, so "ringing" would have run its block if it were
    // still queued.
    advance(3.1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ("connecting again", view->visibleText());

    // noChange freezes without giving a new text: the next change starts no animation and the old
    // text stays.
    view->noChange();
    view->chaneTextChangingBlock("dropped");
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ("connecting again", view->visibleText());
}

TEST_F(CallingAnimateTextViewTest, DotsStepWhileShown) {
    std::vector<std::string> seen{view->indicatorLabel()->text()};
    for (int i = 0; i < 3; ++i) {
        view->animateIndcator();
        seen.push_back(view->indicatorLabel()->text());
    }
    EXPECT_EQ((std::vector<std::string>{"...", ".", "..", "..."}), seen);
    view->hideIndicator();
    view->animateIndcator();
    // The hidden dots did not move on: a step from "..." would have given ".".
    EXPECT_EQ("...", view->indicatorLabel()->text());
}

TEST_F(CallingAnimateTextViewTest, AttributedTextsQueueAndColourReachesEveryLabel) {
    platform::AttributedText minutes("left\n12\n minutes");
    view->chaneTextChangingBlock("asking");
    view->hightLightChaneAttrTextWithChangingBlock(minutes, note("minutes"));
    advance(1.51);
    EXPECT_EQ(std::vector<std::string>{"minutes"}, events);
    ASSERT_TRUE(view->visibleLabel()->attributedText());
    EXPECT_EQ("left\n12\n minutes", view->visibleText());
    advance(1.5);
    view->chaneTextChangingBlock("plain again");  // a plain text replaces the attributed one
    EXPECT_FALSE(view->visibleLabel()->attributedText());

    const auto blue = platform::Color::rgba(0, 0, 1);
    view->setTextColor(blue);
    for (const auto& label : {view->mainLabel(), view->altLabel(), view->indicatorLabel()})
        EXPECT_EQ(blue, label->textColor());
}

}  // namespace
