/*
 * Checks the geometry and colours of the circles, the course of the breathing alphas over time,
 * and that the introduction strip reacts to a tap but not to a drag. Breathing is driven by the
 * fake clock, and expected alphas come from breath, a separate copy of the sine formula. The strip
 * test builds a real navigation stack, sends touches through the injector and then looks at which
 * controller is on top.
 */
#include <cmath>
#include "app/uikit/testing/FakeAppContext.h"

#include "CallingViewsFixture.h"
#include "app/calling/ui/views/VoipTopSectionBottomView.h"
#include "app/calling/ui/views/VoipTopSectionMiddleView.h"
#include "app/foundation/AppConfiguration.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/web/ui/CommonWebViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace {

class VoipTopSectionViewsTest : public CallingViewsTest {
protected:
    std::shared_ptr<VoipTopSectionMiddleView> circles() {
        auto view = VoipTopSectionMiddleView::initWithFrame({60, 40, 200, 200});
        window->addSubview(view);
        return view;
    }
    // 40 is written out here instead of using kTicksPerHalfBreath, so a change of that constant
    // makes the tests fail.
    static double breath(int tick) { return std::fabs(std::sin(tick * M_PI / 40)); }
};

TEST_F(VoipTopSectionViewsTest, CirclesAreConcentricAndColouredAtFixedAlphas) {
    auto view = circles();
    EXPECT_NEAR(200 - 30 * 320 / 360.0, view->middle()->frame().size.width, 1e-9);  // 173.3
    EXPECT_NEAR(200 - 50 * 320 / 360.0, view->inner()->frame().size.width, 1e-9);   // 155.6
    EXPECT_NEAR(173.3, view->middle()->frame().size.width, 0.05);
    EXPECT_NEAR(155.6, view->inner()->frame().size.width, 0.05);
    for (const auto& c : {view->outter(), view->middle(), view->inner()}) {
        // Centres are in the coordinates of the 200 by 200 view, so its own origin of (60, 40)
        // plays no part.
        EXPECT_EQ((platform::Point{100, 100}), c->center());
        EXPECT_DOUBLE_EQ(c->frame().size.width / 2, c->cornerRadius());
        EXPECT_EQ(ZVDialerResourceManager::getColorForStyle("outgoing_circle_inner_color"), c->backgroundColor());
    }
    EXPECT_EQ(view->inner().get(), view->subviews().back().get());
    EXPECT_EQ(view->inner()->bounds(), view->innerImageView()->frame());
    EXPECT_DOUBLE_EQ(0.05, view->outter()->alpha());
    EXPECT_DOUBLE_EQ(0.15, view->middle()->alpha());
    EXPECT_DOUBLE_EQ(0.5, view->inner()->alpha());
    EXPECT_FALSE(view->circleColor());
}

TEST_F(VoipTopSectionViewsTest, BreathingTicksTwentyTimesASecondSurvivesRecolouringAndStopsInPlace) {
    auto view = circles();
    view->beginBreathing();
    EXPECT_EQ(1, view->timerTicker());  // the first tick at once
    EXPECT_DOUBLE_EQ(0, view->outter()->alpha());
    // The tiny extra makes sure that the tick due at exactly 0.5 s falls inside the step.
    advance(0.5 + 1e-6);  // ticks 1 to 10
    // The counter is one past the tick last drawn: tick 10 gives an outer alpha of 0.05 *
    // sin(π/4), about 0.035.
    EXPECT_EQ(11, view->timerTicker());
    EXPECT_NEAR(0.05 * breath(10), view->outter()->alpha(), 1e-12);
    EXPECT_NEAR(0.15 * breath(10), view->middle()->alpha(), 1e-12);

    const auto red = platform::Color::rgba(1, 0, 0);
    view->setCircleColor(red);  // shows at once; the breath keeps its base alphas
    EXPECT_EQ(red, view->outter()->backgroundColor());
    EXPECT_DOUBLE_EQ(0.05, view->outter()->alpha());
    advance(0.5);  // ticks 11 to 20: the top of the breath at 1 s
    EXPECT_EQ(21, view->timerTicker());
    EXPECT_NEAR(0.05, view->outter()->alpha(), 1e-12);
    EXPECT_NEAR(0.15, view->middle()->alpha(), 1e-12);
    EXPECT_DOUBLE_EQ(0.5, view->inner()->alpha());  // the inner circle does not breathe
    advance(1.0);                                   // back to nothing at 2 s
    EXPECT_EQ(41, view->timerTicker());
    EXPECT_NEAR(0, view->outter()->alpha(), 1e-12);

    advance(0.25);
    view->stopBreathing();
    const double kept = view->middle()->alpha();
    // Five ticks after the low point the sine itself is negative; its absolute value, 0.383 at
    // tick 45, gives an alpha of about 0.057.
    EXPECT_NEAR(0.15 * breath(45), kept, 1e-12);
    advance(1);
    EXPECT_EQ(46, view->timerTicker());
    EXPECT_DOUBLE_EQ(kept, view->middle()->alpha());
}

TEST_F(VoipTopSectionViewsTest, IntroductionStripOpensTheConfiguredPageOnATapOnly) {
    AppConfiguration::setFreeCallIntroUrl("https://intro.example/voip.html");
    auto root = std::make_shared<platform::ViewController>();
    auto nav = std::make_shared<platform::NavigationController>(root);
    nav->setNavigationBarHidden(true);
    auto app = std::make_shared<ZuviDialerAppDelegate>();
    FakeAppContext appContext;
    // touchesEnded gets its navigation controller from the app context; with none there it would
    // return without opening a page.
    appContext.navigation = nav;
    platform::Application::sharedApplication().setDelegate(app);
    window->setRootViewController(nav);
    auto strip = VoipTopSectionBottomView::initWithFrameAndBgColor({20, 300, 280, 40}, platform::Color::whiteColor());
    root->view()->addSubview(strip);
    EXPECT_EQ(platform::L("voip_one_minute_learn_voip"), strip->textLabel()->text());

    const platform::Point c = strip->convertPointToView(strip->bounds().center(), nullptr);
    // The drag starts and ends within the strip, 40 left and 20 right of its centre, so only the
    // movement can keep the page from opening.
    platform::EventInjector::pan({c.x - 40, c.y}, {c.x + 20, c.y + 2}, 0.2, 4);
    advance(1);
    EXPECT_EQ(1u, nav->viewControllers().size());

    // Coming after the drag, the tap also shows that the moved flag was lowered again.
    platform::EventInjector::tap(c);
    advance(1);
    ASSERT_EQ(2u, nav->viewControllers().size());
    auto page = std::dynamic_pointer_cast<CommonWebViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ("https://intro.example/voip.html", page->url_string());
    EXPECT_EQ(platform::L("voip_one_minute_learn_voip"), page->header_title().value_or(""));
    AppConfiguration::resetToDefaults();
}

}  // namespace
