/*
 * Lays out the whole alert in one factory call, then handles the tap that closes it. The root view
 * covers the screen and holds two siblings, a translucent backdrop and the panel; the title,
 * message, optional field and buttons are children of the panel and use its coordinates. Button
 * taps come back through a weak reference to pressed, which reports to the delegate and takes the
 * view off its parent. The factory does not attach the view, so the caller has to add it to a
 * parent.
 */
#include "app/uikit/sheets/FennickAlertView.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace ControlState = platform::ControlState;

std::shared_ptr<FennickAlertView> FennickAlertView::initWithFrame(const platform::Rect& frame,
                                                                  std::shared_ptr<platform::Image> icon,
                                                                  const std::string& title, const std::string& message,
                                                                  std::weak_ptr<FennickAlertViewProtocol> delegate,
                                                                  const std::optional<std::string>& cancelButtonTitle,
                                                                  const std::vector<std::string>& otherButtonTitles,
                                                                  const std::optional<std::string>& textViewPlaceText) {
    auto& rm = ZVDialerResourceManager::sharedManager();
    auto color = [&](const char* name) { return rm.getUIColorFromNumberString(std::string(name)); };
    auto v = std::make_shared<FennickAlertView>(platform::Rect{0, 0, screenWidth(), screenHeight()});
    // The delegate is held weakly, so somebody else must keep it alive; once it is gone, a tap
    // still closes the alert but reports to nobody.
    v->delegate_ = std::move(delegate);
    // The backdrop is a sibling added before the panel, so the panel lies over it and the 0.7
    // alpha is set on the black view alone.
    auto backdrop = std::make_shared<platform::View>(v->bounds());
    backdrop->setBackgroundColor(platform::Color::blackColor());
    backdrop->setAlpha(0.7);
    v->addSubview(backdrop);

    double w = frame.size.width, h = frame.size.height;
    v->panel_ = std::make_shared<platform::View>(frame);
    v->panel_->setBackgroundColor(color("popup_bg_color"));
    v->addSubview(v->panel_);
    auto strip = std::make_shared<platform::ImageView>(rm.getImageByName("common_popup_dialog_title_bg@2x.png"));
    strip->setFrame({0, 0, w, 41});
    v->panel_->addSubview(strip);
    // Without an icon the title starts at 10. With an icon 24 wide it starts at 10 + 24 + 10 = 44,
    // and in a panel 300 wide its label is 300 - 44 - 10 = 246 across.
    double titleX = 10;
    if (icon) {
        platform::Size s = icon->size();
        auto iconView = std::make_shared<platform::ImageView>(icon);
        iconView->setFrame({10, 10, s.width, s.height});
        v->panel_->addSubview(iconView);
        titleX = 10 + s.width + 10;
    }
    auto titleLabel = std::make_shared<platform::Label>(platform::Rect{titleX, 0, w - titleX - 10, 41});
    titleLabel->setText(title);
    titleLabel->setTextColor(color("defaultCellMainText_color"));
    v->panel_->addSubview(titleLabel);

    // The content area: inset 10, 45 above and 45 below.
    platform::Rect content{10, 45, w - 20, h - 90};
    auto messageLabel = std::make_shared<platform::Label>(content);
    messageLabel->setFont(platform::Font::systemFont(16));
    messageLabel->setNumberOfLines(3);
    messageLabel->setTextColor(color("common_popup_text_color"));
    messageLabel->setText(message);
    v->panel_->addSubview(messageLabel);
    // An empty but present placeholder still adds the field. In a panel 200 high the content area
    // ends at 45 + 110 = 155, so the field runs from 117 to 155 and the buttons start at 160.
    if (textViewPlaceText) {
        auto ground =
            std::make_shared<platform::ImageView>(rm.getImageByName("common_popup_dialog_input_bg_activite@2x.png"));
        platform::Rect f{content.origin.x, content.maxY() - 38, content.size.width, 38};
        ground->setFrame(f);
        v->panel_->addSubview(ground);
        v->field_ = std::make_shared<platform::TextField>(f);
        v->field_->setKeyboardType(platform::KeyboardType::PhonePad);
        v->field_->setFont(platform::Font::systemFont(16));
        v->field_->setPlaceholder(*textViewPlaceText);
        v->panel_->addSubview(v->field_);
    }

    std::vector<std::string> titles;
    // The cancel title goes first and so takes the left slot. Titles past the second are dropped:
    // cancel "No" with others "A" and "B" leaves "No" and "A".
    if (cancelButtonTitle) titles.push_back(*cancelButtonTitle);
    for (auto& t : otherButtonTitles) titles.push_back(t);
    if (titles.size() > 2) titles.resize(2);
    // The view owns the buttons and the buttons own their handlers, so a strong capture here would
    // form a cycle and keep the alert alive.
    std::weak_ptr<FennickAlertView> weak = v;
    for (size_t i = 0; i < titles.size(); ++i) {
        bool one = titles.size() == 1;
        // A lone button spans the panel; two share it in halves, so at w = 300 the second starts
        // at 150.
        platform::Rect f = one ? platform::Rect{0, h - 40, w, 40} : platform::Rect{i * w / 2, h - 40, w / 2, 40};
        auto b = std::make_shared<platform::Button>(f);
        b->setTag(int(i));
        b->setTitle(titles[i], ControlState::Normal);
        const char* picture =
            one || i == 1 ? "common_popup_button_right_normal@2x.png" : "common_popup_button_left_normal@2x.png";
        b->setBackgroundImage(rm.getImageByName(picture), ControlState::Normal);
        b->setBackgroundImage(rm.getImageByName("common_popup_button_ht@2x.png"), ControlState::Highlighted);
        b->setTitleColor(color("common_popup_button_text_color"), ControlState::Normal);
        b->setTitleColor(color("common_popup_button_disabled_text_color"), ControlState::Disabled);
        b->addAction(
            [weak](platform::Control& sender, const platform::Event*) {
                if (auto self = weak.lock()) self->pressed(static_cast<platform::Button&>(sender));
            },
            platform::ControlEvents::TouchUpInside);
        v->panel_->addSubview(b);
        v->buttons_.push_back(b);
    }
    // The last button starts disabled because the field starts without text, and the handler runs
    // only on later edits.
    if (v->field_ && !v->buttons_.empty()) {
        auto confirm = v->buttons_.back();
        confirm->setEnabled(false);
        std::weak_ptr<platform::Button> weakConfirm = confirm;
        v->field_->addEditingChangedHandler([weakConfirm](platform::TextField& f) {
            // Length is counted in UTF-16 units, not bytes. Six units keep the button disabled, a
            // seventh enables it, and deleting back to six disables it again.
            if (auto c = weakConfirm.lock())
                c->setEnabled(platform::text::utf16Length(f.text()) >= kMinimumNumberLength);
        });
    }
    return v;
}

// The local strong reference keeps the view alive to the end of the method, even if the delegate
// drops its own reference during the callback. With a field the delegate receives the text,
// otherwise the tapped button.
void FennickAlertView::pressed(platform::Button& button) {
    auto keep = shared_from_this();
    auto d = delegate_.lock();
    if (field_) {
        field_->resignFirstResponder();
        if (d) d->pressOnFennickTextAlertView(field_->text());
    } else if (d) {
        d->pressOnFennickAlertView(button);
    }
    // Removal comes last, so the alert is not taken down by this method until the delegate has
    // been told.
    removeFromSuperview();
}
