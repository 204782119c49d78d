/*
 * Checks the small views and shared services around them: label font fitting, the hidden observer,
 * the application's URLs and badge, the edit menu, the spinner and the progress bar. The
 * application, pasteboard, keyboard and edit menu are shared objects that outlive a test, so tests
 * set what they depend on first and put some of it back at the end. The edit menu is covered
 * twice, once through its own methods on a text field and once through touches on the bar it
 * shows. In both cases the first responder decides which actions are offered.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TextField.h"

using namespace platform;

namespace {

using SmallViewsTest = UITest;

TEST_F(SmallViewsTest, LabelShrinksItsFontToFitTheWidthDownToTheMinimumScale) {
    auto label = std::make_shared<Label>(Rect{0, 0, 60, 20});
    label->setFont(Font::systemFont(16));
    label->setText("a rather long title");
    EXPECT_DOUBLE_EQ(16, label->fittedFont().pointSize());  // not asked to shrink
    label->setAdjustsFontSizeToFitWidth(true);
    double fitted = label->fittedFont().pointSize();
    EXPECT_LT(fitted, 16);
    TextStyle s;
    s.font = label->fittedFont();
    // Measures the text in the fitted font, so the result is checked against the label's real
    // width and not merely for being smaller.
    EXPECT_LE(TextMeasurer::shared().sizeOfText(label->text(), s).width, 60);
    label->setMinimumScaleFactor(0.9);
    // The lower limit is 16 * 0.9 = 14.4. The long text would need a smaller font still, but the
    // limit wins.
    EXPECT_DOUBLE_EQ(14.4, label->fittedFont().pointSize());
    label->setText("ab");
    // Fitting starts from the font that was set, not from the last fitted one, so a short text
    // gets the full 16 points back.
    EXPECT_DOUBLE_EQ(16, label->fittedFont().pointSize());
}

TEST_F(SmallViewsTest, HiddenFlagCanBeObserved) {
    auto v = std::make_shared<View>(Rect{0, 0, 10, 10});
    std::vector<bool> seen;
    int token = v->addHiddenObserver([&](View&, bool h) { seen.push_back(h); });
    v->setHidden(true);
    v->setHidden(true);  // no change, no call
    v->setHidden(false);
    // The change to true after this must not reach the observer, which is why seen ends with
    // false.
    v->removeHiddenObserver(token);
    v->setHidden(true);
    EXPECT_EQ((std::vector<bool>{true, false}), seen);
}

TEST_F(SmallViewsTest, ApplicationRecordsOpenedURLsBadgeAndDeliversURLsToItsDelegate) {
    auto& app = Application::sharedApplication();
    // The application object is shared, so schemes, opened URLs and the badge left by another test
    // would change the results.
    app.resetForTesting();
    EXPECT_TRUE(app.openURL("tel://10086"));
    // The scheme is not registered yet. It is accepted further down, once registerURLScheme has
    // named it.
    EXPECT_FALSE(app.openURL("zuvi://x"));
    EXPECT_FALSE(app.openURL("no scheme"));
    app.registerURLScheme("zuvi");
    // The upper-case spelling shows that schemes are compared without regard to case.
    EXPECT_TRUE(app.canOpenURL("ZUVI://x"));
    // Refused URLs are not recorded, and neither is one that was merely asked about with
    // canOpenURL.
    EXPECT_EQ((std::vector<std::string>{"tel://10086"}), app.openedURLs());
    app.setApplicationIconBadgeNumber(-3);
    // A negative badge number is held at 0.
    EXPECT_EQ(0, app.applicationIconBadgeNumber());
    app.setApplicationIconBadgeNumber(5);
    EXPECT_EQ(5, app.applicationIconBadgeNumber());

    struct Delegate : ApplicationDelegate {
        std::string got;
        bool openURL(const std::string& url) override {
            got = url;
            return true;
        }
    };
    // With no delegate set there is nobody to take the URL, so delivery reports false.
    EXPECT_FALSE(app.deliverURL("zuvi://a"));
    auto d = std::make_shared<Delegate>();
    app.setDelegate(d);
    EXPECT_TRUE(app.deliverURL("zuvi://a"));
    EXPECT_EQ("zuvi://a", d->got);
    app.resetForTesting();
}

TEST_F(SmallViewsTest, EditMenuOffersWhatTheFirstResponderCanDoAndPastesThroughTheField) {
    auto field = std::make_shared<TextField>(Rect{0, 100, 200, 30});
    window->addSubview(field);
    field->setText("hello world");
    Pasteboard::general().setString("!");
    auto& menu = EditMenu::shared();
    // Drops custom items another test may have left on the shared menu, since they would show up
    // among the titles.
    menu.setMenuItems({});
    field->becomeFirstResponder();
    // Position 6, length 5: the word "world".
    field->setSelectedRange({6, 5});
    menu.setTargetRect({0, 0, 10, 10}, field);
    // The rectangle is given in the field's coordinates and read back in the window's, so the
    // field's origin at y 100 is added.
    EXPECT_EQ((Rect{0, 100, 10, 10}), menu.targetRect());
    menu.setMenuVisible(true);
    EXPECT_EQ((std::vector<std::string>{"Cut", "Copy", "Paste", "Delete"}), menu.visibleTitles());
    EXPECT_TRUE(menu.tapItem("Copy"));
    EXPECT_EQ("world", Pasteboard::general().string().value_or(""));
    EXPECT_FALSE(menu.isMenuVisible());
    menu.setMenuVisible(true);
    EXPECT_TRUE(menu.tapItem("Paste"));  // replaces the selection
    // Copy has replaced "!" with "world" on the pasteboard, so pasting over the selected "world"
    // leaves the text as it was.
    EXPECT_EQ("hello world", field->text());
    bool custom = false;
    menu.setMenuItems({{"Call", [&] { custom = true; }}});
    menu.setMenuVisible(true);
    // An unknown title does nothing and leaves the menu ready for the tap that follows.
    EXPECT_FALSE(menu.tapItem("Nope"));
    EXPECT_TRUE(menu.tapItem("Call"));
    EXPECT_TRUE(custom);
    // The custom item refers to a local variable of this test, so it must leave the shared menu
    // before the test returns.
    menu.setMenuItems({});
    field->resignFirstResponder();
    Keyboard::shared().reset();
}

// The menu shows on the screen as a bar of its items in the device's language; a tap on
// an item performs it, a touch elsewhere hides the menu and still reaches the view under it.
TEST_F(SmallViewsTest, EditMenuShowsOnTheScreenAndIsWorkedByTouch) {
    // A plain view that the menu can work with: it can become first responder, answers for copy
    // and paste alone, and counts the touches that reach it.
    class Number : public View {
    public:
        using View::View;
        std::string text = "13800138000";
        int touches = 0;
        bool canBecomeFirstResponder() const override { return true; }
        bool canPerformAction(const std::string& action) const override {
            return action == "copy:" || action == "paste:";
        }
        void performAction(const std::string& action) override {
            if (action == "copy:") Pasteboard::general().setString(text);
            if (action == "paste:") text += Pasteboard::general().string().value_or("");
        }
        void touchesEnded(const TouchList&, const Event&) override { ++touches; }
    };
    auto number = std::make_shared<Number>(Rect{20, 30, 280, 40});
    auto below = std::make_shared<Number>(Rect{0, 400, 320, 100});
    window->addSubview(number);
    window->addSubview(below);
    auto& menu = EditMenu::shared();
    menu.setMenuItems({});
    ASSERT_TRUE(number->becomeFirstResponder());
    menu.setTargetRect(number->bounds(), number);
    menu.setMenuVisible(true);
    auto bar = menu.menuView();
    ASSERT_TRUE(bar && bar->window() == window);
    auto titled = [&](const std::string& title) -> std::shared_ptr<Button> {
        // Searches the bar's view tree depth first. The function has a written-out type because it
        // calls itself, which a lambda held in auto cannot do by name.
        std::function<std::shared_ptr<Button>(const std::shared_ptr<View>&)> find =
            [&](const std::shared_ptr<View>& v) -> std::shared_ptr<Button> {
            if (auto b = std::dynamic_pointer_cast<Button>(v); b && b->currentTitle() == title) return b;
            for (auto& sub : v->subviews())
                if (auto found = find(sub)) return found;
            return nullptr;
        };
        return find(bar);
    };
    auto copy = titled("拷贝");
    ASSERT_TRUE(copy);
    ASSERT_TRUE(titled("粘贴"));
    // The bar shows the translated title; the English one, which tapItem takes, must not appear on
    // a button.
    EXPECT_FALSE(titled("Copy"));
    // No room above the number near the top: the bar shows below it, on the screen.
    Rect at = copy->convertRectToView(copy->bounds(), nullptr);
    // The number covers y 30 to 70, so a bar below it starts at 70 or lower.
    EXPECT_GE(at.minY(), 70);
    EXPECT_LE(at.maxX(), 320);

    // Another value goes in first, so that finding the number afterwards proves the tap performed
    // the copy.
    Pasteboard::general().setString("x");
    EventInjector::tap({at.midX(), at.midY()});
    EXPECT_EQ("13800138000", Pasteboard::general().string().value_or(""));
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_FALSE(menu.menuView());

    menu.setMenuVisible(true);
    // (160, 450) lies inside the lower view, which covers y 400 to 500, and well away from the
    // bar.
    EventInjector::tap({160, 450});
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_FALSE(menu.menuView());
    EXPECT_EQ(1, below->touches);
    number->resignFirstResponder();
}

TEST_F(SmallViewsTest, SpinnerAndProgress) {
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
    EXPECT_EQ((Size{37, 37}), spinner->bounds().size);
    // A spinner that has not been started is hidden, just as it is after stopAnimating.
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_NE(nullptr, spinner->animationForKey("spin"));
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_EQ(nullptr, spinner->animationForKey("spin"));

    auto bar = std::make_shared<ProgressView>(Rect{0, 0, 100, 2});
    bar->setProgress(1.5);
    // Progress is held between 0 and 1: 1.5 is stored as 1 and, below, -1 as 0.
    EXPECT_DOUBLE_EQ(1, bar->progress());
    bar->setProgress(-1);
    EXPECT_DOUBLE_EQ(0, bar->progress());
}

}  // namespace
