/*
 * Checks a strip that shows a toast: its layout with one or two lines, and the reports that taps,
 * alert answers and a removal by the host leave behind. show() installs a recording toast under
 * the tag t, builds the strip from it and puts it on the window. The strip asks its delegate,
 * Host, to close it, and Host then drops it. What happens to the toast is noted in reports_ in
 * order, so the tests compare whole sequences and not single events.
 */
#include "app/presentation/ui/PelhamToolBarView.h"

#include "app/presentation/ToolbarToast.h"
#include "app/presentation/tests/RecordingReports.h"
#include "app/presentation/tests/RulesFixture.h"
#include "platform/dispatch/Pump.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::EventInjector;
using platform::Rect;

namespace {

// The strip's host: removes the strip when asked, as the dial page does.
class Host : public PelhamToolBarViewDelegate {
public:
    // A second call finds no strip and does nothing. The strip is taken off the window before the
    // reference is dropped, so it is still alive for that step.
    void closePelhamToolBar() override {
        if (!bar) return;
        bar->removeFromSuperview();
        bar.reset();
    }
    // Null once the strip has been closed, which is how the tests tell that it is gone.
    std::shared_ptr<PelhamToolBarView> bar;
};

// Members are public because the table of cases holds functions that reach host_ through a
// reference to this class; protected access through such a reference would not compile in the
// derived test classes.
class PelhamToolBarViewTest : public RulesTest {
public:
    void SetUp() override {
        RulesTest::SetUp();
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        // The strip goes before the window and before the base class takes down the rules it was
        // installed in.
        host_->bar.reset();
        window_.reset();
        RulesTest::TearDown();
    }
    // A strip for a toast with these looks, on screen at (0, 100).
    std::shared_ptr<RecordingToast<ToolbarToast>> show(bool allowClean, std::optional<std::string> summary = {},
                                                       std::optional<std::string> confirm = {}) {
        // The toast is recorded under t, the same tag the tests look up among the manager's
        // confirm texts.
        auto toast = installRecordingToast<ToolbarToast>(*system_, "t", reports_);
        toast->allowClean = allowClean;
        toast->display = "Free minutes";
        toast->summary = std::move(summary);
        toast->actionConfirm = std::move(confirm);
        // The looks are set above because the strip is built from the toast here. The host keeps
        // the strip as it would on a page, so closing it can be observed.
        host_->bar = PelhamToolBarView::initWithFrameAndToolbarToastAndDelegate({0, 100, 320, 50}, *toast, host_);
        window_->addSubview(host_->bar);
        return toast;
    }

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<Host> host_ = std::make_shared<Host>();
    std::shared_ptr<Reports> reports_ = std::make_shared<Reports>();
};

TEST_F(PelhamToolBarViewTest, OneOrTwoLinesAndAnOptionalCloseButton) {
    show(true);
    auto& bar = *host_->bar;
    // A single line is 30 high and centred in the strip of 50, with 10 above and below.
    EXPECT_EQ(Rect(0, 10, 320, 30), bar.titleLabel()->frame());
    EXPECT_EQ(20, bar.titleLabel()->font().pointSize());
    EXPECT_EQ(nullptr, bar.summaryLabel());
    ASSERT_NE(nullptr, bar.closeButton());
    EXPECT_EQ(Rect(270, 5, 40, 40), bar.closeButton()->frame());
    EXPECT_EQ(Rect(0, 0, 320, 50), bar.backgroundView()->frame());

    show(false, "Call for free");
    auto& two = *host_->bar;
    // With a summary the title shrinks to 20 high and a font of 18, and the summary follows
    // directly below it, from 30 to 45.
    EXPECT_EQ(Rect(0, 10, 320, 20), two.titleLabel()->frame());
    EXPECT_EQ(18, two.titleLabel()->font().pointSize());
    ASSERT_NE(nullptr, two.summaryLabel());
    EXPECT_EQ(Rect(0, 30, 320, 15), two.summaryLabel()->frame());
    EXPECT_EQ(12, two.summaryLabel()->font().pointSize());
    EXPECT_EQ(nullptr, two.closeButton());
}

TEST_F(PelhamToolBarViewTest, ReportsFollowWhatTheUserDid) {
    // What is heard must match exactly, so an extra, missing or misplaced report fails the case.
    struct Case {
        const char* what;
        std::function<void(PelhamToolBarViewTest&)> act;
        std::optional<std::string> confirm;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"close button",
         [](PelhamToolBarViewTest&) {
             // On the window the close button covers 270 to 310 across and 105 to 145 down, so
             // this tap hits it; the taps at x = 100 hit the strip itself.
             EventInjector::tap({290, 125});
         },
         {},
         {"shown", "cleaned"}},
        {"tap",
         [](PelhamToolBarViewTest&) {
             EventInjector::tap({100, 125});
         },
         {},
         {"shown", "clicked", "cleaned"}},
        {"tap with confirm",
         [](PelhamToolBarViewTest&) {
             EventInjector::tap({100, 125});
             // The action is reported as performed after the answer Ok, not at the tap, which by
             // itself gives just clicked.
             EventInjector::tapAlertButton(platform::L("Ok"));
         },
         "Open it?",
         {"shown", "clicked", "performed", "cleaned", "closed"}},
        {"host drops it", [](PelhamToolBarViewTest& t) { t.host_->closePelhamToolBar(); }, {}, {"shown", "closed"}},
        {"a drag, then the host drops it",
         [](PelhamToolBarViewTest& t) {
             // A drag over the strip must not count as a tap: no clicked may appear before the
             // host drops it.
             EventInjector::pan({100, 110}, {200, 140});
             t.host_->closePelhamToolBar();
         },
         {},
         {"shown", "closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reports are shared by the cases, so each starts from an empty list.
        reports_->heard.clear();
        show(true, {}, c.confirm);
        // The manager holds a confirm text for t just when the toast has one, and by the end of
        // the case the entry must be gone.
        EXPECT_EQ(c.confirm.has_value(), PelhamManager::sharedInstance()->actionConformDic().count("t") == 1);
        c.act(*this);
        // Work the action left queued is run first, so the checks see the finished state.
        platform::pumpUntilIdle();
        EXPECT_EQ(nullptr, host_->bar);
        EXPECT_EQ(c.heard, reports_->heard);
        EXPECT_EQ(0u, PelhamManager::sharedInstance()->actionConformDic().count("t"));
    }
}

TEST_F(PelhamToolBarViewTest, WithAConfirmTextTheTapKeepsTheStripUntilAnswered) {
    show(false, {}, "Open it?");
    EventInjector::tap({100, 125});
    // The strip stays while the question is open; the answer is what takes it away.
    EXPECT_NE(nullptr, host_->bar);
    EXPECT_EQ((std::vector<std::string>{"shown", "clicked"}), reports_->heard);
    EventInjector::tapAlertButton(platform::L("Cancel"));
    platform::pumpUntilIdle();
    EXPECT_EQ(nullptr, host_->bar);
    // Cancel also cleans and closes the strip, but performed is absent because the action was
    // refused.
    EXPECT_EQ((std::vector<std::string>{"shown", "clicked", "cleaned", "closed"}), reports_->heard);
}

}  // namespace
