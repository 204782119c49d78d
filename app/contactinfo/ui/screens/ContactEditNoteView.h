#pragma once
// The full-screen editor of a contact's note, laid over the current page: a header bar
// in the contact's colour with back, title and save, and the note field under it with
// the keyboard up. Back discards; save writes the note trimmed of blanks and tabs at both
// ends when it differs from the note as opened, and closes the editor once the address
// book has taken it (a failed save keeps the editor open and says so). The contact cache
// and search engine then follow on a background queue. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/contactinfo/ui/screens/ContactNoteTextView.h"
#include "platform/ui/View.h"

class ContactEditNoteView : public platform::View, public platform::TextViewDelegate {
public:
    static constexpr double kTitleWidth = 198;
    static constexpr double kBarHeight = 45;
    static constexpr double kFieldInset = 10;
    static constexpr double kFieldTopBelowBar = 56;  // from the top offset
    static constexpr double kMaxFieldHeight = 140;
    static constexpr double kMeasureWidth = 244;
    static constexpr double kOpeningExtra = 26;
    static constexpr double kTypingExtra = 10;

    static std::shared_ptr<ContactEditNoteView> initWithPersonIdNote(int32_t personId,
                                                                     const std::optional<std::string>& note);
    ContactEditNoteView(int32_t personId, std::string note);
    std::string className() const override { return "ContactEditNoteView"; }

    int32_t personId() const { return personId_; }
    const std::string& note() const { return note_; }
    const std::shared_ptr<ContactNoteTextView>& noteView() const { return noteView_; }
    void setNoteView(std::shared_ptr<ContactNoteTextView> view) { noteView_ = std::move(view); }

    void gotoBack();
    void saveNote();
    void textViewDidChange(platform::TextView& textView) override;
    platform::Rect calculateNoteViewRectInNonNoteEditingMode() const;
    platform::Rect calculateNoteViewRectInNoteEditingMode() const;

    // The blanks and tabs (not line breaks) at both ends removed.
    static std::string trimmedNote(const std::string& text);

private:
    void build();
    const int32_t personId_;
    const std::string note_;
    std::shared_ptr<ContactNoteTextView> noteView_;
};
