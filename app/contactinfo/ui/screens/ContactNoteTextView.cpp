/*
 * Creates the note field with an empty frame, which the caller must set, and with its fixed look
 * and skin colours; showing the border means giving it a width of 1.
 */
#include "app/contactinfo/ui/screens/ContactNoteTextView.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"

std::shared_ptr<ContactNoteTextView> ContactNoteTextView::init() {
    auto field = std::make_shared<ContactNoteTextView>(platform::Rect{});
    auto& skin = ZVDialerResourceManager::sharedManager();
    field->setBorderColor(skin.getUIColorFromNumberString("contactNoteText_border_color"));
    field->setCornerRadius(kCornerRadius);
    field->setBackgroundColor(platform::Color::clearColor());
    field->setFont(platform::Font::systemFont(kFontSize));
    field->setTextColor(skin.getUIColorFromNumberString("zv_color_grey_800"));
    field->setContentInset({});
    field->setBorderVisibility(true);
    return field;
}
