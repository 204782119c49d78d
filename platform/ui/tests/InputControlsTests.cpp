#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextView.h"

using namespace platform;

namespace {

class InputControlsTest : public UITest {
protected:
    void TearDown() override {
        if (auto f = Responder::currentFirstResponder()) f->resignFirstResponder();
        Keyboard::shared().reset();
        UITest::TearDown();
    }
};

TEST_F(InputControlsTest, SwitchFlipsOnATapOnly) {
    auto s = std::make_shared<Switch>(Rect{10, 10, 200, 200});
    EXPECT_EQ((Rect{10, 10, 51, 31}), s->frame());
    int changes = 0;
    s->addAction([&](Control&, const Event*) { ++changes; }, ControlEvents::ValueChanged);
    window->addSubview(s);
    s->setOn(true);
    EXPECT_EQ(0, changes);
    EventInjector::tap({30, 25});
    EXPECT_FALSE(s->isOn());
    EXPECT_EQ(1, changes);
    s->setEnabled(false);
    EventInjector::tap({30, 25});
    EXPECT_FALSE(s->isOn());
}

TEST_F(InputControlsTest, PageControlDotsAndTaps) {
    auto pc = std::make_shared<PageControl>(Rect{0, 100, 320, 37});
    window->addSubview(pc);
    pc->setNumberOfPages(3);
    ASSERT_EQ(3u, pc->dotViews().size());
    EXPECT_EQ(pc.get(), pc->dotViews()[0]->superview().get());
    EXPECT_EQ(Color::whiteColor(), *pc->dotViews()[0]->backgroundColor());
    int changes = 0;
    pc->addAction([&](Control&, const Event*) { ++changes; }, ControlEvents::ValueChanged);
    EventInjector::tap({300, 118});
    EventInjector::tap({300, 118});
    EventInjector::tap({300, 118});  // already on the last page
    EXPECT_EQ(2, pc->currentPage());
    EXPECT_EQ(2, changes);
    EventInjector::tap({10, 118});
    EXPECT_EQ(1, pc->currentPage());
    pc->setCurrentPage(9);
    EXPECT_EQ(2, pc->currentPage());
    EXPECT_EQ((Size{7 * 3 + 9 * 2, 37}), PageControl::sizeForNumberOfPages(3));
    pc->setHidesForSinglePage(true);
    pc->setNumberOfPages(1);
    EXPECT_TRUE(pc->isHidden());
    EXPECT_EQ(0, pc->currentPage());
}

TEST_F(InputControlsTest, TextViewTypesLinesThroughItsDelegate) {
    struct Delegate : TextViewDelegate {
        int changes = 0;
        void textViewDidChange(TextView&) override { ++changes; }
        bool textViewShouldChangeTextInRange(TextView&, text::Range, const std::string& s) override { return s != "!"; }
    };
    auto tv = std::make_shared<TextView>(Rect{0, 0, 200, 100});
    auto d = std::make_shared<Delegate>();
    tv->setTextDelegate(d);
    window->addSubview(tv);
    EventInjector::tap({50, 50});
    EXPECT_TRUE(Keyboard::shared().isVisible());
    EventInjector::typeText("ab!");
    EventInjector::pressReturnKey();
    EventInjector::typeText("c");
    EXPECT_EQ("ab\nc", tv->text());
    EXPECT_EQ(4, d->changes);
    double h = tv->contentSize().height;
    EventInjector::pressReturnKey();
    EventInjector::typeText("d");
    EXPECT_GT(tv->contentSize().height, h);
}

TEST_F(InputControlsTest, SearchBarReportsTextSearchAndCancel) {
    struct Delegate : SearchBarDelegate {
        std::vector<std::string> seen;
        int searches = 0, cancels = 0;
        void searchBarTextDidChange(SearchBar&, const std::string& t) override { seen.push_back(t); }
        void searchBarSearchButtonClicked(SearchBar&) override { ++searches; }
        void searchBarCancelButtonClicked(SearchBar&) override { ++cancels; }
    };
    auto bar = std::make_shared<SearchBar>(Rect{0, 0, 320, 44});
    auto d = std::make_shared<Delegate>();
    bar->setDelegate(d);
    window->addSubview(bar);
    EXPECT_EQ(bar.get(), bar->textField()->superview().get());
    EXPECT_EQ(bar.get(), bar->backgroundView()->superview().get());
    EXPECT_EQ((Rect{0, 43, 320, 1}), bar->borderView()->frame());
    bar->setPlaceholder("Search");
    bar->textField()->setPlaceholderColor(Color::redColor());
    EXPECT_EQ(Color::redColor(), bar->textField()->placeholderColor());
    EventInjector::tap({100, 22});
    EventInjector::typeText("zh");
    EventInjector::pressReturnKey();
    EXPECT_EQ((std::vector<std::string>{"z", "zh"}), d->seen);
    EXPECT_EQ(1, d->searches);
    bar->setShowsCancelButton(true);
    EventInjector::tap({300, 22});
    EXPECT_EQ(1, d->cancels);
}

}  // namespace
