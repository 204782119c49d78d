/*
 * Fills the strip with equally wide buttons for the given model. generateArray chooses icons,
 * titles and tags, generateButton turns them into views, and a press sends the tag through
 * onButtonPressed to the delegate. Nothing is updated in place: a change of contact or favourite
 * shows only after refreshButtonView, which replaces the buttons, so pointers to old ones
 * shouldn't be kept.
 */
#include "app/contactpage/ui/ContactInfoButtonView.h"

#include "app/contactpage/ContactInfoButtonModel.h"
#include "app/contactpage/ContactInfoModel.h"
#include "app/contacts/Favorites.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

// The icon is a letter drawn in the iPhoneIcon3 font, while the key is looked up for a localized
// title.
std::shared_ptr<ContactInfoButtonModel> button(const char* icon, const char* key, int32_t tag) {
    auto model = std::make_shared<ContactInfoButtonModel>();
    model->iconStr = icon;
    model->titleStr = platform::L(key);
    model->buttonTag = tag;
    return model;
}

std::shared_ptr<platform::Label> whiteLabel(const platform::Rect& frame, const char* fontName, double size,
                                            const std::string& text) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setFont(platform::Font::fontWithName(fontName, size).value_or(platform::Font::systemFont(size)));
    label->setText(text);
    label->setTextColor(platform::Color::whiteColor());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setBackgroundColor(platform::Color::clearColor());
    // The labels lie on top of the button, so they must let touches through to it.
    label->setUserInteractionEnabled(false);
    return label;
}

}  // namespace

std::shared_ptr<ContactInfoButtonView> ContactInfoButtonView::initWithFrameAndInfoModel(const platform::Rect& frame,
                                                                                        const ContactInfoModel& model) {
    auto strip = std::make_shared<ContactInfoButtonView>(frame);
    strip->setBackgroundColor(ZVDialerResourceManager::getColorForStyle("zv_color_black_transparency_50"));
    strip->generateButton(model);
    return strip;
}

// Removes from the back until nothing is left, as walking the list while removing from it would be
// unsafe. Every subview goes, including any added from elsewhere.
void ContactInfoButtonView::refreshButtonView(const ContactInfoModel& model) {
    while (!subviews().empty()) subviews().back()->removeFromSuperview();
    generateButton(model);
}

std::vector<std::shared_ptr<ContactInfoButtonModel>> ContactInfoButtonView::generateArray(
    const ContactInfoModel& model) {
    if (model.infoType == ContactInfoModel::kKnownContact) {
        // Read from the store at build time. Both states use tag 3, so the delegate has to find
        // out for itself whether the press adds or removes the favourite.
        const bool favourite = Favorites::isExistFavorite(model.personId);
        return {button("a", "contact_info_call_log", 0), button("d", "detail_shortcut_gesture", 1),
                button("b", "detail_shortcut_share", 2),
                favourite ? button("f", "detail_shortcut_unfavor", 3) : button("e", "detail_shortcut_favor", 3)};
    }
    return {button("a", "contact_info_call_log", 4), button("c", "Copy", 5), button("b", "Share", 6)};
}

void ContactInfoButtonView::generateButton(const ContactInfoModel& model) {
    const auto models = generateArray(model);
    const double n = static_cast<double>(models.size());
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    const auto pressed = ZVDialerResourceManager::getColorForStyle("zv_color_black_transparency_100")
                             .value_or(platform::Color::clearColor());
    for (size_t i = 0; i < models.size(); ++i) {
        const auto& m = *models[i];
        // Each left edge is computed from the full width, so rounding doesn't add up. A 320-point
        // strip gives four buttons at 0, 80, 160 and 240, or three of about 106.7 each.
        const platform::Rect frame{width * static_cast<double>(i) / n, 0, width / n, height};
        auto b = std::make_shared<platform::Button>(frame);
        b->setBackgroundColor(platform::Color::clearColor());
        b->setTag(m.buttonTag);
        // Copied for the action, because the models are gone once this method returns.
        const int tag = m.buttonTag;
        // The strip owns its buttons: a button's action never outlives it.
        b->addAction([this, tag](platform::Control&, const platform::Event*) { onButtonPressed(tag); },
                     platform::ControlEvents::TouchUpInside);
        // Buttons are clear at rest and show the strip's tone; this image tints the whole button
        // while it is pressed.
        b->setBackgroundImage(FunctionUtility::imageWithColorWithFrame(pressed, {0, 0, frame.size.width, height}),
                              platform::ControlState::Highlighted);
        addSubview(b);
        // The icon spans 8 to 32 points from the top and the title 40 to 52, whatever the strip's
        // height.
        b->addSubview(whiteLabel({0, 8, frame.size.width, 24}, "iPhoneIcon3", 24, m.iconStr));
        b->addSubview(whiteLabel({0, 40, frame.size.width, 12}, "Helvetica-Light", 11, m.titleStr));
    }
}

void ContactInfoButtonView::onButtonPressed(int tag) {
    if (auto d = delegate()) d->onButtonPressed(tag);
}
