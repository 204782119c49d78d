/*
 * Exercises text inputs through their public calls: pasting with and without the digit filter, the
 * text areas for several insets and companions, and the text view that refuses insets. The paste
 * test goes through the shared pasteboard and a recording delegate, and its steps build on each
 * other, since the field text and the pasted list carry over from one step to the next. The layout
 * checks work on bounds alone, with no window.
 */
#include <gtest/gtest.h>

#include "app/uikit/controls/tests/WidgetTestSupport.h"
#include "app/uikit/controls/BCZeroEdgeTextView.h"
#include "app/uikit/controls/CustomInputTextFiled.h"
#include "app/uikit/controls/CustomTextField.h"
#include "app/uikit/controls/ReplyEdittingView.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Image.h"
#include "platform/ui/Pasteboard.h"

using platform::Rect;

namespace {

class InputFieldTest : public WidgetTest {
protected:
    struct Delegate : CustomTextFieldPasteDelegate {
        std::vector<std::string> pasted;
        void textFieldDidPasteWithEffectText(CustomTextField&, const std::string& text) override {
            pasted.push_back(text);
        }
    };
    void TearDown() override {
        // The general pasteboard outlives a single test, so text left in it could reach the next
        // one.
        platform::Pasteboard::general().clear();
        WidgetTest::TearDown();
    }
};

TEST_F(InputFieldTest, PasteKeepsDigitsOrWarnsOrTakesTheText) {
    auto field = std::make_shared<CustomTextField>(Rect{0, 0, 200, 40});
    window->addSubview(field);
    auto d = std::make_shared<Delegate>();
    field->setPasteDelegate(d);
    field->setNeedFilterCharacters(true);
    field->setText("old");
    field->becomeFirstResponder();

    platform::Pasteboard::general().setString("Tel: 138-0013 8000 ext");
    field->performAction("paste:");
    EXPECT_EQ("13800138000", field->text());
    EXPECT_EQ((std::vector<std::string>{"13800138000"}), d->pasted);

    // With no digit to keep, the paste changes neither the text nor the delegate's list; an alert
    // appears instead.
    platform::Pasteboard::general().setString("no digits here");
    field->performAction("paste:");
    EXPECT_EQ("13800138000", field->text());
    EXPECT_EQ(1u, d->pasted.size());
    auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ(platform::L("Ooops, no number in the clipboard."), alerts.back()->title());
    EXPECT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Ok")));

    // The pasteboard still holds the text refused above; with the filter off it replaces the
    // field's whole content.
    field->setNeedFilterCharacters(false);
    field->performAction("paste:");
    EXPECT_EQ("no digits here", field->text());
    EXPECT_EQ(2u, d->pasted.size());
}

TEST_F(InputFieldTest, TextAreasFollowInsetPaddingAndCompanion) {
    auto field = std::make_shared<CustomTextField>(Rect{0, 0, 200, 40});
    // A negative inset is stored as 0, so the area stays the full bounds.
    field->setLeftInset(-3);
    EXPECT_EQ((Rect{0, 0, 200, 40}), field->textRectForBounds(field->bounds()));
    EXPECT_EQ(0, field->leftInset());
    // The inset applies on both sides: 200 - 2 * 10 leaves 180.
    field->setLeftInset(10);
    EXPECT_EQ((Rect{10, 0, 180, 40}), field->editingRectForBounds(field->bounds()));

    struct Case {
        std::any companion;
        int type;
        Rect area;
        std::optional<double> lineX;
    };
    Rect f{0, 0, 300, 50};
    // An empty companion and one of an unhandled kind, here a double, both give type 0 and no
    // line; a string gives 1 and an image 2.
    for (const Case& c : {Case{std::any(), 0, {20, 0, 280, 50}, {}}, Case{std::any(5.0), 0, {20, 0, 280, 50}, {}},
                          Case{std::any(std::string("Get code")), 1, {5, 0, 187, 50}, 191.0},
                          Case{std::any(platform::Image::blank(2, 2)), 2, {5, 0, 218, 50}, 227.0}}) {
        auto input = CustomInputTextFiled::initWithFrameAndPlaceHolderAndID(f, "Phone", c.companion);
        EXPECT_EQ(c.type, input->inputType());
        EXPECT_EQ(c.area, input->textRectForBounds(input->bounds()));
        EXPECT_EQ(c.lineX.has_value(), input->middleLine() != nullptr);
        if (c.lineX) {
            // The line is 28 high and centred in the 50-point field: (50 - 28) / 2 = 11.
            EXPECT_EQ((Rect{*c.lineX, 11, 0.5, 28}), input->middleLine()->frame());
        }
    }
    // The given padding replaces the 20 seen above, and the area still ends at the right edge: 300
    // - 12 = 288.
    auto padded = CustomInputTextFiled::initWithFrameWithDefaultPaddingAndPlaceHolderAndID(f, 12, "Code", {});
    EXPECT_EQ((Rect{12, 0, 288, 50}), padded->editingRectForBounds(padded->bounds()));
    expectColor(padded->placeholderColor(), 0x33 / 255.0, 0x33 / 255.0, 0x33 / 255.0, 1);
    expectColor(padded->borderColor(), 0x22 / 255.0, 0x22 / 255.0, 0x22 / 255.0, 1);
    EXPECT_EQ(platform::ReturnKeyType::Done, padded->returnKeyType());
}

TEST_F(InputFieldTest, ZeroEdgeTextViewKeepsNoInsets) {
    auto v = std::make_shared<BCZeroEdgeTextView>(Rect{0, 0, 100, 100});
    v->setContentInset({5, 5, 5, 5});
    EXPECT_EQ(platform::EdgeInsets{}, v->contentInset());
    auto reply = std::make_shared<ReplyEdittingView>(Rect{0, 0, 10, 10});
    EXPECT_EQ("ReplyEdittingView", reply->className());
}

}  // namespace
