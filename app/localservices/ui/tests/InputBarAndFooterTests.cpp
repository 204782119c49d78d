/*
 * Checks the input bar and the load-more footer by driving real views and reading back their text,
 * frames, insets and delegate counts. The input bar tests ask the bar about an edit directly, tap
 * its button through a control event, or focus its field under an injected clock. The footer tests
 * share a fixture holding a window, a list and a footer placed just below the list's content; a
 * pull is an injected finger plus a content offset set by hand and forwarded to the footer. Order
 * matters there: a finger must be down before the list is dragged, and the footer hears of the end
 * of the drag before the finger lifts.
 */
#include <gtest/gtest.h>

#include "app/localservices/ui/LoadMoreTableFooterView.h"
#include "app/localservices/ui/YellowPageInputTextFieldBar.h"
#include "app/localservices/tests/LocalServicesTestSupport.h"
#include "app/uikit/controls/CustomInputTextFiled.h"
#include "platform/base/Utf.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

using platform::EventInjector;
using platform::Rect;

namespace {

class InputBarTest : public LocalServicesTest {
protected:
    // The keyboard is shared by the whole process, so it is reset here lest a field focused in one
    // test affect the next.
    void TearDown() override {
        platform::Keyboard::shared().reset();
        LocalServicesTest::TearDown();
    }
    // The action travels in a std::any, so its exact type counts: a bare literal would be stored
    // as const char*, hence the explicit std::string.
    static std::shared_ptr<YellowPageInputTextFieldBar> bar(const std::any& action = std::string("Send")) {
        return YellowPageInputTextFieldBar::initWithFrame({0, 0, 320, 56}, platform::Image::blank(52, 26), "code",
                                                          action);
    }
    // What a change leaves in the field.
    static std::string afterChange(YellowPageInputTextFieldBar& b, const std::string& before,
                                   platform::text::Range range, const std::string& replacement) {
        auto& field = *b.getTextField();
        field.setText(before);
        // True means the edit may go ahead, so the helper applies it itself; false means the bar
        // has settled the text, and whatever the field now holds is the result. That covers both a
        // refused character and a paste cut to fit.
        if (b.textFieldShouldChangeCharactersInRange(field, range, replacement)) {
            // Ranges count UTF-16 units, not bytes, so the splice is done in UTF-16. An emoji such
            // as 😀 takes two units there but four bytes in UTF-8.
            std::u16string u = platform::text::toUtf16(before);
            u.replace(range.location, range.length, platform::text::toUtf16(replacement));
            return platform::text::fromUtf16(u);
        }
        return field.text();
    }
};

TEST_F(InputBarTest, TheFieldKeepsFourteenCharactersAndNeverHalfAnEmoji) {
    auto b = bar();
    struct Case {
        const char* name;
        std::string before;
        platform::text::Range range;
        std::string replacement;
        std::string after;
    };
    // The limit is 14 UTF-16 units. After 13 letters, 😀 would fill units 14 and 15, so the cut
    // would split it and it is dropped whole, together with the x behind it. After 12 letters it
    // fills units 13 and 14 and stays, while xyz goes.
    const Case cases[] = {
        {"a 20-character paste keeps 14", "", {0, 0}, "abcdefghijklmnopqrst", "abcdefghijklmn"},
        {"exactly 14 is allowed", "abcdefghijklm", {13, 0}, "n", "abcdefghijklmn"},
        {"a character past 14 is refused", "abcdefghijklmn", {14, 0}, "o", "abcdefghijklmn"},
        {"an emoji across the cut goes whole", "abcdefghijklm", {13, 0}, "😀x", "abcdefghijklm"},
        {"an emoji before the cut stays", "abcdefghijkl", {12, 0}, "😀xyz", "abcdefghijkl😀"},
        {"replacing within the limit", "abcdef", {0, 6}, "汉字", "汉字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.after, afterChange(*b, c.before, c.range, c.replacement));
    }
}

TEST_F(InputBarTest, TheActionGivesATextOrPictureButtonOrNone) {
    auto text = bar(std::string("Send"));
    ASSERT_NE(nullptr, text->getTextFieldButton());
    EXPECT_EQ(108, text->getTextFieldButton()->frame().size.width);
    EXPECT_EQ(text->getTextFieldButton(), text->getTextField()->rightView());
    // The 52 by 26 image scaled to 26 wide is 13 high, and centring it in the 56-point bar gives y
    // = (56 - 13) / 2 = 21.5.
    EXPECT_EQ(Rect(16, 21.5, 26, 13), text->leftIconView()->frame());  // 26 wide, its ratio kept
    // The field ends at 60 + 244 = 304, leaving the same 16 points on the right as the icon has on
    // the left. The button lies within this width, being the field's right view.
    EXPECT_EQ(Rect(60, 0, 244, 56), text->getTextField()->frame());
    auto picture = bar(platform::Image::blank(10, 10));
    ASSERT_NE(nullptr, picture->getTextFieldButton());
    EXPECT_EQ(72, picture->getTextFieldButton()->frame().size.width);
    // An int is neither text nor picture, so the bar is built without a button.
    EXPECT_EQ(nullptr, bar(42)->getTextFieldButton());

    struct Recorder : YellowPageInputTextFieldBarDelegate {
        void onButtonAction() override { ++taps; }
        int taps = 0;
    };
    auto recorder = std::make_shared<Recorder>();
    text->setDelegate(recorder);
    text->getTextFieldButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_EQ(1, recorder->taps);
}

TEST_F(InputBarTest, TheKeyboardMovesTheHostOnlyWhileTheFieldIsEdited) {
    auto window = std::make_shared<platform::Window>(Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto host = std::make_shared<platform::ScrollView>(Rect{0, 0, 320, 568});
    // Content 32 points taller than the 568-point host gives it room to scroll; that is the d of
    // the sum below.
    host->setContentSize({320, 600});
    window->addSubview(host);
    auto b = bar();
    host->addSubview(b);
    // No host: nothing happens.
    ASSERT_TRUE(b->getTextField()->becomeFirstResponder());
    // Focus is given up so that the next becomeFirstResponder starts a new edit, this time with
    // the host and the move position set.
    b->getTextField()->resignFirstResponder();
    b->setHostView(host);
    b->setMoveY(400);
    ASSERT_TRUE(b->getTextField()->becomeFirstResponder());
    EventInjector::advanceClock(1);
    // d = 32; 216 > 568 − 400 + 32: the host moves up to 568 − 400 + 32 − 216.
    EXPECT_EQ(32, host->contentOffset().y);
    EXPECT_EQ(-16, host->frame().origin.y);
}

// ---- Load-more footer ----

class FooterHost : public LoadMoreTableFooterDelegate {
public:
    void loadMoreTableFooterDidTriggerRefresh(LoadMoreTableFooterView&) override { ++loads; }
    bool loadMoreTableFooterDataSourceIsLoading(LoadMoreTableFooterView&) override { return loading; }
    int loads = 0;
    bool loading = false;
};

// Leaves the loading question to the interface's default answer.
class SilentHost : public LoadMoreTableFooterDelegate {
public:
    void loadMoreTableFooterDidTriggerRefresh(LoadMoreTableFooterView&) override { ++loads; }
    int loads = 0;
};

// The list shows 400 of 1000 points, so its normal end is at offset 600, and the footer at y =
// 1000 comes into view only when the list is pulled past that.
class FooterTest : public LocalServicesTest {
protected:
    void SetUp() override {
        LocalServicesTest::SetUp();
        window = std::make_shared<platform::Window>(Rect{0, 0, 320, 568});
        window->makeKeyAndVisible();
        list = std::make_shared<platform::ScrollView>(Rect{0, 0, 320, 400});
        list->setContentSize({320, 1000});
        window->addSubview(list);
        footer = LoadMoreTableFooterView::initWithFrame({0, 1000, 320, 60});
        list->addSubview(footer);
        footer->setDelegate(host);
    }
    void TearDown() override {
        // Lifts a finger that a test left down, so the injected touch does not outlive the window.
        if (finger) EventInjector::touchUp(*finger);
        EventInjector::runDueTimers();
        window.reset();
        LocalServicesTest::TearDown();
    }
    // A finger down and moving on the list, so that it is dragging.
    void grab() {
        // Two upward moves of 20 points turn the touch into a drag. A failed ASSERT here leaves
        // only this helper, not the calling test.
        finger = EventInjector::touchDown({160, 300});
        EventInjector::touchMove(*finger, {160, 280});
        EventInjector::touchMove(*finger, {160, 260});
        ASSERT_TRUE(list->isDragging());
    }
    // The list dragged to `past` points beyond its end (did-scroll forwarded).
    void dragTo(double past) {
        // For past = 40 the offset is 640 and the visible bottom is at 1040, 40 points below the
        // end of the content.
        list->setContentOffset({0, 600 + past});
        footer->loadMoreScrollViewDidScroll(*list);
    }
    void release() {
        // The footer is told first, while the finger is still down and the offset is still the
        // pulled one. Clearing finger afterwards keeps TearDown from lifting it twice and allows
        // another grab.
        footer->loadMoreScrollViewDidEndDragging(*list);
        EventInjector::touchUp(*finger);
        finger.reset();
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ScrollView> list;
    std::shared_ptr<LoadMoreTableFooterView> footer;
    std::shared_ptr<FooterHost> host = std::make_shared<FooterHost>();
    std::optional<int> finger;
};

TEST_F(FooterTest, StartsNormalAndShowsEachStatesText) {
    EXPECT_EQ(LoadMoreTableFooterView::Normal, footer->state());
    EXPECT_EQ("上拉加载更多...", footer->statusLabel()->text());
    struct Case {
        int state;
        const char* text;
        bool labelHidden, spinning;
    };
    // One footer goes through the states in turn, so a row also checks that the one before was
    // undone: NoMore must show the label and stop the spinner that Loading changed. Loading has
    // the same text as Pulling, but hidden.
    for (const Case& c : {Case{LoadMoreTableFooterView::Pulling, "释放加载更多...", false, false},
                          Case{LoadMoreTableFooterView::Loading, "释放加载更多...", true, true},
                          Case{LoadMoreTableFooterView::NoMore, "没有更多数据", false, false},
                          Case{LoadMoreTableFooterView::Failed, "加载失败，点击重新加载", false, false}}) {
        footer->setState(c.state);
        EXPECT_EQ(c.text, footer->statusLabel()->text());
        EXPECT_EQ(c.labelHidden, footer->statusLabel()->isHidden());
        EXPECT_EQ(c.spinning, footer->activityView()->isAnimating());
    }
}

TEST_F(FooterTest, APullArmsPastFortyPointsAndTheReleaseLoadsOnce) {
    grab();
    dragTo(20);
    EXPECT_EQ(Rect(0, 1000, 320, 60), footer->frame());
    // The threshold is strict: exactly 40 leaves the footer Normal, 40.5 arms it.
    dragTo(40);
    EXPECT_EQ(LoadMoreTableFooterView::Normal, footer->state());
    dragTo(40.5);
    EXPECT_EQ(LoadMoreTableFooterView::Pulling, footer->state());
    dragTo(30);  // back under 40
    EXPECT_EQ(LoadMoreTableFooterView::Normal, footer->state());
    dragTo(41);
    release();
    EXPECT_EQ(1, host->loads);
    EXPECT_EQ(LoadMoreTableFooterView::Loading, footer->state());
    // The inset equals the footer's 60-point height, which keeps it in view during the load.
    EXPECT_EQ(60, list->contentInset().bottom);
    // A second release during the load asks nothing.
    host->loading = true;
    footer->loadMoreScrollViewDidEndDragging(*list);
    EXPECT_EQ(1, host->loads);
    // Finishing returns the footer to Normal even though the host's flag is still true.
    footer->loadMoreScrollViewDataSourceDidFinishedLoading(*list);
    EXPECT_EQ(LoadMoreTableFooterView::Normal, footer->state());
}

TEST_F(FooterTest, WithAFollowedListTheLoadStartsAtFortyAndTheReleaseAsksNothingMore) {
    // Once given the list, the footer asks for data during the drag as soon as 40 is passed,
    // without waiting for the release.
    footer->setScrView(list);
    grab();
    dragTo(40);
    EXPECT_EQ(0, host->loads);
    dragTo(40.5);
    EXPECT_EQ(1, host->loads);
    EXPECT_EQ(LoadMoreTableFooterView::Loading, footer->state());
    release();  // the real release, delegate not (yet) reporting the load
    EXPECT_EQ(1, host->loads);
}

TEST_F(FooterTest, WhileTheDelegateLoadsNeitherScrollNorReleaseTriggers) {
    host->loading = true;
    grab();
    // 60 is well past the threshold, so only the delegate's answer keeps the footer from arming.
    dragTo(60);
    EXPECT_EQ(LoadMoreTableFooterView::Normal, footer->state());
    release();
    EXPECT_EQ(0, host->loads);
}

TEST_F(FooterTest, ADelegateThatDoesNotSayLoadsOnEveryRelease) {
    auto silent = std::make_shared<SilentHost>();
    footer->setDelegate(silent);
    for (int i = 0; i < 2; ++i) {
        // Starts a round from NoMore instead of the Loading state that the previous release leaves
        // behind.
        footer->loadMoreScrollViewDataSourceNoMore(*list);
        grab();
        dragTo(50);
        release();
    }
    EXPECT_EQ(2, silent->loads);
}

TEST_F(FooterTest, AfterNoMoreDataTheNextDragDropsTheInsetAndAPullAsksAgain) {
    footer->loadMoreScrollViewDataSourceNoMore(*list);
    EXPECT_EQ(LoadMoreTableFooterView::NoMore, footer->state());
    EXPECT_EQ(60, list->contentInset().bottom);
    grab();
    dragTo(10);
    // A drag of 10 is enough to remove the inset, though the state and its text stay NoMore until
    // the pull passes 40.
    EXPECT_EQ(0, list->contentInset().bottom);
    EXPECT_EQ(LoadMoreTableFooterView::NoMore, footer->state());
    dragTo(45);
    release();
    EXPECT_EQ(1, host->loads);
}

TEST_F(FooterTest, AFailedLoadKeepsItsInsetAndATapRetriesButNotDuringALoad) {
    footer->loadMoreScrollViewDataSourceFailed(*list);
    // The inset is wiped by hand so that the 60 seen below must have been put back by the scroll
    // callback.
    list->setContentInset({});
    footer->loadMoreScrollViewDidScroll(*list);
    EXPECT_EQ(60, list->contentInset().bottom);
    footer->doClick();
    EXPECT_EQ(1, host->loads);
    EXPECT_EQ(LoadMoreTableFooterView::Loading, footer->state());
    // The host's flag is still false, so it is the footer's own Loading state that stops this
    // second tap.
    footer->doClick();
    EXPECT_EQ(1, host->loads);
}

}  // namespace
