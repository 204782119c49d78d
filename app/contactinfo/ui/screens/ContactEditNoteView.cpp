/*
 * Builds the note editor, keeps its text field sized to the text and writes the result to the
 * address book. The factory constructs the view and then builds its contents: a header whose
 * buttons lead to back and save, and a field that reports its changes to this view. The field's
 * height is measured from the text at opening and taken from its content size while typing. Saving
 * compares the trimmed text with the note given at opening, stores a difference, closes the view
 * and refreshes the contact cache in the background.
 */
#include "app/contactinfo/ui/screens/ContactEditNoteView.h"

#include <algorithm>

#include "app/contacts/PersonDBA.h"
#include "app/contacts/SyncContactInApp.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/PageHeader.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

namespace {
// Height of the text when word-wrapped at the fixed kMeasureWidth, not at the field's actual
// width.
double measuredHeight(const std::string& text, const platform::Font& font) {
    platform::TextStyle style;
    style.font = font;
    style.lineBreakMode = platform::LineBreakMode::WordWrap;
    return platform::TextMeasurer::shared().sizeOfText(text, style, ContactEditNoteView::kMeasureWidth).height;
}
}  // namespace

std::shared_ptr<ContactEditNoteView> ContactEditNoteView::initWithPersonIdNote(int32_t personId,
                                                                               const std::optional<std::string>& note) {
    auto editor = std::make_shared<ContactEditNoteView>(personId, note.value_or(""));
    // A separate step because build() calls shared_from_this(), which throws inside a constructor:
    // no shared pointer owns the view yet.
    editor->build();
    return editor;
}

ContactEditNoteView::ContactEditNoteView(int32_t personId, std::string note)
    : View(platform::Rect{0, 0, screenWidth(), heightAdaptedToScreen(460)}),
      personId_(personId),
      note_(std::move(note)) {}

void ContactEditNoteView::build() {
    auto& skin = ZVDialerResourceManager::sharedManager();
    setBackgroundColor(skin.getUIColorFromNumberString("zv_color_grey_50"));
    const double W = screenWidth();
    const double T = headerBarTopOffset();

    // The light header on the contact's colour: back arrow, title and Save.
    std::weak_ptr<ContactEditNoteView> weak = std::static_pointer_cast<ContactEditNoteView>(shared_from_this());
    // Picks one of six colours by the remainder, so person 14 gets index 2. Ids of zero or below
    // are mapped to 0 first, since a negative remainder would give a colour name such as
    // "person_default_image_-1_color".
    const int index = (personId_ > 0 ? personId_ : 0) % 6;
    PageHeaderParts header;
    header.light = true;
    header.frame = platform::Rect{0, 0, W, T + kBarHeight};
    header.groundColour =
        ZVDialerResourceManager::getColorForStyle("person_default_image_" + std::to_string(index) + "_color");
    header.title = platform::L("Edit note");
    header.titleFrame = platform::Rect{(W - kTitleWidth) / 2, T, kTitleWidth, kBarHeight};
    // The header lives inside this view, so its actions hold the view weakly; a strong capture
    // would form a cycle and keep the editor alive after it is removed.
    header.onBack = [weak] {
        if (auto self = weak.lock()) self->gotoBack();
    };
    header.backFrame = {0, 0, 50, kBarHeight};
    header.buttons = {{.frame = {W - 50, 0, 50, kBarHeight},
                       .title = platform::L("Save"),
                       .style = "",
                       .action =
                           [weak] {
                               if (auto self = weak.lock()) self->saveNote();
                           },
                       .fontSize = 17,
                       .titleColour = platform::Color::whiteColor()}};
    addSubview(PageHeader::build(SkinHost(this), header).bar);

    noteView_ = ContactNoteTextView::init();
    noteView_->setText(note_);
    // The frame is computed from the field's own text and font, so the text has to be set before
    // this.
    noteView_->setFrame(calculateNoteViewRectInNonNoteEditingMode());
    noteView_->setTextDelegate(std::static_pointer_cast<ContactEditNoteView>(shared_from_this()));
    addSubview(noteView_);
    noteView_->becomeFirstResponder();
}

// Empty text counts as one line. The measured height gets kOpeningExtra added and is capped: 20
// gives 46, while a height of 114 or more stays at 140.
platform::Rect ContactEditNoteView::calculateNoteViewRectInNonNoteEditingMode() const {
    const auto font = noteView_->font();
    const double line = measuredHeight(" ", font);
    double height = noteView_->text().empty() ? 0 : measuredHeight(noteView_->text(), font);
    if (height == 0) height = line;
    return {kFieldInset, headerBarTopOffset() + kFieldTopBelowBar, screenWidth() - 2 * kFieldInset,
            std::min(height + kOpeningExtra, kMaxFieldHeight)};
}

// Keeps the field's position and width and changes just the height: a content height of 60 gives
// 70, and from 130 upwards the field stays at 140.
platform::Rect ContactEditNoteView::calculateNoteViewRectInNoteEditingMode() const {
    platform::Rect frame = noteView_->frame();
    frame.size.height = std::min(noteView_->contentSize().height + kTypingExtra, kMaxFieldHeight);
    return frame;
}

void ContactEditNoteView::textViewDidChange(platform::TextView&) {
    noteView_->setFrame(calculateNoteViewRectInNoteEditingMode());
}

void ContactEditNoteView::gotoBack() { removeFromSuperview(); }

// For "  a b " the first kept index is 2 and the last is 4, so three characters remain: "a b".
// Text made up of blanks and tabs gives "". A line break counts as content, so blanks in front of
// a final line break stay.
std::string ContactEditNoteView::trimmedNote(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void ContactEditNoteView::saveNote() {
    const std::string note = trimmedNote(noteView_->text());
    // The opened note is compared as it was given, untrimmed. A note opened as " a" therefore
    // differs from its trimmed "a" and is written even if nobody typed.
    if (note == note_) {
        removeFromSuperview();
        return;
    }
    if (!PersonDBA::saveNoteInfoByRecordId(note, personId_)) {
        // The edit stays on screen so that nothing typed is lost.
        DefaultUIAlertViewHandler::showAlertView(platform::L("Failed to save the note"), std::nullopt);
        return;
    }
    removeFromSuperview();
    // The task gets a copy of the id rather than the view, which may be gone by the time it runs.
    // The contact is read again there, after the successful save.
    const int32_t personId = personId_;
    platform::Queue::global()->async(
        [personId] { SyncContactInApp::editPerson(PersonDBA::getConatctInfoByRecordID(personId)); });
}
