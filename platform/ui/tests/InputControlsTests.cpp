/*
 * Drives a switch, a page control, a text view and a search bar with injected taps and keys, then
 * checks their state, frames and callback counts. Text tests first tap the control, because typed
 * keys go to the focused one. The longest test compares an incrementally edited text view with two
 * references: a fresh measurement of its text after every change, and a plain scroll view that
 * draws the whole text at once. Both views share text, font, size and offset, so a differing pixel
 * points at the text view's own layout or drawing.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextView.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextMeasurer.h"

using namespace platform;

namespace {

class InputControlsTest : public UITest {
protected:
    // The first responder and the keyboard are reached through statics and outlive a test. Focus
    // is given up before the base teardown, so the next test does not start with a focused control
    // or leftover keyboard state.
    void TearDown() override {
        if (auto f = Responder::currentFirstResponder()) f->resignFirstResponder();
        Keyboard::shared().reset();
        UITest::TearDown();
    }
};

TEST_F(InputControlsTest, SwitchFlipsOnATapOnly) {
    // The requested 200 by 200 size is not kept: a switch keeps its origin and takes 51 by 31. It
    // therefore covers x 10 to 61 and y 10 to 41, and the taps at (30, 25) land on it.
    auto s = std::make_shared<Switch>(Rect{10, 10, 200, 200});
    EXPECT_EQ((Rect{10, 10, 51, 31}), s->frame());
    int changes = 0;
    s->addAction([&](Control&, const Event*) { ++changes; }, ControlEvents::ValueChanged);
    window->addSubview(s);
    // Setting the value in code sends no ValueChanged, so the count stays 0. The tap then turns
    // the switch from on to off and is the one change counted.
    s->setOn(true);
    EXPECT_EQ(0, changes);
    EventInjector::tap({30, 25});
    EXPECT_FALSE(s->isOn());
    EXPECT_EQ(1, changes);
    // The switch is off at this point, so an accepted tap would turn it on; staying off shows that
    // the disabled control ignored it.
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
    // A tap near the right end moves one page forward, not straight to the tapped spot: 0 to 1,
    // then 1 to 2. The third tap has nowhere to go and must not send ValueChanged, hence two
    // changes.
    EventInjector::tap({300, 118});
    EventInjector::tap({300, 118});
    EventInjector::tap({300, 118});  // already on the last page
    EXPECT_EQ(2, pc->currentPage());
    EXPECT_EQ(2, changes);
    EventInjector::tap({10, 118});
    EXPECT_EQ(1, pc->currentPage());
    // An index past the end is clamped to the last page, so 9 becomes 2 with three pages.
    pc->setCurrentPage(9);
    EXPECT_EQ(2, pc->currentPage());
    // Three dots of 7 and two gaps of 9 make 39 points; gaps are counted only between dots.
    EXPECT_EQ((Size{7 * 3 + 9 * 2, 37}), PageControl::sizeForNumberOfPages(3));
    pc->setHidesForSinglePage(true);
    // Shrinking the page count also pulls the current page back into range, here from 2 to 0.
    pc->setNumberOfPages(1);
    EXPECT_TRUE(pc->isHidden());
    EXPECT_EQ(0, pc->currentPage());
}

TEST_F(InputControlsTest, TextViewTypesLinesThroughItsDelegate) {
    struct Delegate : TextViewDelegate {
        int changes = 0;
        void textViewDidChange(TextView&) override { ++changes; }
        // The refusal compares the whole inserted string, so it works only because "!" arrives as
        // an insertion of its own and not as part of "ab!".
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
    // The four changes are a, b, the line break and c. The refused "!" reaches neither the text
    // nor textViewDidChange.
    EXPECT_EQ(4, d->changes);
    double h = tv->contentSize().height;
    EventInjector::pressReturnKey();
    EventInjector::typeText("d");
    EXPECT_GT(tv->contentSize().height, h);
}

// The whole text laid out and drawn at once, as a text view drew it before it kept its lines.
class WholeText : public ScrollView {
public:
    using ScrollView::ScrollView;
    std::string text;
    TextStyle style;
    // The dirty rectangle is ignored and the text box takes the content height, not the visible
    // height, so lines below the first screenful are laid out too and appear when the view is
    // scrolled.
    void drawRect(const Rect&) override {
        if (auto* ctx = GraphicsContext::current())
            TextMeasurer::shared().drawText(
                *ctx, text, style,
                {TextView::kInset, TextView::kInset, bounds().size.width - 2 * TextView::kInset, contentSize().height});
    }
};

TEST_F(InputControlsTest, TextViewTypedKeyByKeyMeasuresAndDrawsAsTheWholeText) {
    // Long paragraphs, line breaks, empty lines, CJK and emoji, typed at the end, then
    // edited in the middle (typing, deleting, a line break added and taken away).
    const std::string typed =
        "Meet me at the station at seven, the one by the river, and bring the tickets "
        "we bought last week "
        "我们明天早上八点在火车站见面，别忘了带上车票和护照。😀👍🏽 "
        "ok\n\n"
        "supercalifragilisticexpialidocious-andsomemorewithoutanyspacesatallinthisword "
        "短い😀行\nlast line 🇨🇳 flag\n";
    struct Watch : TextViewDelegate {
        std::vector<std::string> drift;
        // Runs after every accepted key and demands exact equality, since a rounding difference
        // would also shift lines. Empty text counts as height 0, leaving just the two insets.
        // Mismatches are collected, so one fault does not flood the output with a failure per key.
        void textViewDidChange(TextView& tv) override {
            double w = tv.bounds().size.width - 2 * TextView::kInset;
            TextStyle st;
            st.font = tv.font();
            double whole = tv.text().empty() ? 0 : TextMeasurer::shared().sizeOfText(tv.text(), st, w).height;
            if (whole + 2 * TextView::kInset != tv.contentSize().height) drift.push_back(tv.text());
        }
    };
    auto tv = std::make_shared<TextView>(Rect{0, 0, 300, 160});
    tv->setFont(Font::systemFont(16));
    auto watch = std::make_shared<Watch>();
    tv->setTextDelegate(watch);
    window->addSubview(tv);
    EventInjector::tap({50, 50});
    auto ref = std::make_shared<WholeText>(Rect{0, 300, 300, 160});
    ref->style.font = tv->font();
    window->addSubview(ref);

    auto samePixels = [&](const std::string& when) {
        ref->text = tv->text();
        ref->setContentSize(tv->contentSize());
        // Checks the top, the bottom and an offset that falls between whole points. The bottom
        // offset is the content height less the 160 point view, held at 0 when the text is shorter
        // than the view.
        for (double offset : {0.0, std::max(0.0, tv->contentSize().height - 160), 37.5}) {
            tv->setContentOffset({0, offset});
            ref->setContentOffset({0, offset});
            auto a = Renderer::renderView(*tv, 1), b = Renderer::renderView(*ref, 1);
            int differ = 0;
            for (int y = 0; y < a->pixelHeight(); ++y)
                for (int x = 0; x < a->pixelWidth(); ++x) differ += a->pixelAt(x, y) != b->pixelAt(x, y);
            EXPECT_EQ(0, differ) << when << " at offset " << offset;
        }
        tv->setContentOffset({0, 0});
    };
    for (int round = 0; round < 2; ++round) EventInjector::typeText(typed);
    samePixels("typed at the end");
    EXPECT_EQ(typed + typed, tv->text());

    tv->setSelectedRange({40, 0});
    EventInjector::typeText("inserted words in the middle 中文😀 ");
    EventInjector::pressReturnKey();
    tv->setSelectedRange({text::utf16Length(typed) + 12, 0});
    for (int i = 0; i < 30; ++i) EventInjector::pressDeleteKey();
    // The search gives a byte index into UTF-8, while selections count UTF-16 units. The prefix up
    // to and including the line break is therefore measured again to put the caret right after it.
    size_t br = tv->text().rfind("\nlast line");
    tv->setSelectedRange({text::utf16Length(tv->text().substr(0, br + 1)), 0});
    EventInjector::pressDeleteKey();  // joins two paragraphs
    // The character before the removed break takes three bytes, so the joined text begins at br -
    // 3; starting the search at br - 10 leaves room for it.
    EXPECT_NE(std::string::npos, tv->text().find("行last line", br - 10));
    samePixels("edited in the middle");
    // Taken away from the end key by key: a line's first word, once short enough, goes
    // up to the line before.
    tv->setSelectedRange({text::utf16Length(tv->text()), 0});
    // Heights are checked on all 200 keys by the delegate, while the costlier pixel comparison
    // runs on every tenth, 20 times in all.
    for (int i = 1; i <= 200; ++i) {
        EventInjector::pressDeleteKey();
        if (i % 10 == 0) samePixels("deleted " + std::to_string(i) + " from the end");
    }
    // The streamed part is evaluated only when the expectation fails, so drift[0] is not read from
    // an empty vector.
    EXPECT_TRUE(watch->drift.empty()) << watch->drift.size() << " keys measured apart, first:\n" << watch->drift[0];

    // A view given the final text in one call must reach the same content size as the one that got
    // there through hundreds of edits.
    auto once = std::make_shared<TextView>(Rect{0, 0, 300, 160});
    once->setFont(tv->font());
    once->setText(tv->text());
    EXPECT_EQ(once->contentSize(), tv->contentSize());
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
    // Each key reports the full text so far, not the added character, and the return key counts as
    // a search without adding a text change.
    EXPECT_EQ((std::vector<std::string>{"z", "zh"}), d->seen);
    EXPECT_EQ(1, d->searches);
    bar->setShowsCancelButton(true);
    // With the cancel button shown, x 300 of the 320 point bar falls on the button, not on the
    // text field.
    EventInjector::tap({300, 22});
    EXPECT_EQ(1, d->cancels);
}

}  // namespace
