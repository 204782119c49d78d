#pragma once
// The bordered text field of the note editor (and of the UI kit's text-entry alert): no
// content inset whatever is set, and a border that can be shown or hidden.
#include "platform/ui/TextView.h"

class ContactNoteTextView : public platform::TextView {
public:
    static constexpr double kFontSize = 16;
    static constexpr double kCornerRadius = 2;

    // The note field: border colour "contactNoteText_border_color", corner radius 2,
    // clear background, system font 16, text colour "zv_color_grey_800", border shown.
    static std::shared_ptr<ContactNoteTextView> init();
    ContactNoteTextView() = default;
    explicit ContactNoteTextView(const platform::Rect& frame) : TextView(frame) {}
    std::string className() const override { return "ContactNoteTextView"; }

    platform::EdgeInsets contentInset() const { return {}; }
    void setContentInset(const platform::EdgeInsets&) { TextView::setContentInset({}); }
    bool borderVisibility() const { return borderWidth() != 0; }
    void setBorderVisibility(bool visible) { setBorderWidth(visible ? 1 : 0); }
};
