/*
 * Checks the two editors of a contact's page that write a single property: the photo, taken from a
 * sheet and an image picker, and the note, typed into an overlay view. The photo tests choose a
 * source, feed the picker a generated file and read the stored bytes back, or open the enlarged
 * picture and measure it. The note tests put the editor into the page, set its text and call its
 * save or back method directly. In both parts the result is read from a newly created address
 * book, not from the objects the screen holds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/contactinfo/ui/screens/ContactEditNoteView.h"
#include "app/contactinfo/ui/screens/ZVContactPhotoActionController.h"
#include "app/contactinfo/ui/screens/tests/ScreensFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/dispatch/Pump.h"

namespace {

class PhotoTest : public ScreensTest {
protected:
    // A PNG file of that size in points (scale 1).
    std::string imageFile(double width, double height) {
        // At scale 1 a point is a pixel, so the sizes given by a test are also the sizes of the
        // stored photo.
        platform::ImageContext::begin({width, height}, false, 1);
        platform::GraphicsContext::current()->setFillColor(platform::Color::greenColor());
        platform::GraphicsContext::current()->fillRect({0, 0, width, height});
        auto image = platform::ImageContext::imageFromCurrentContext();
        platform::ImageContext::end();
        // The path is the same on every call, so a file has to be used before the next one is
        // made.
        const std::string path = home_ + "/pick.png";
        EXPECT_TRUE(image->writePNG(path));
        return path;
    }
    static bool isPng(const std::optional<platform::Value::Bytes>& bytes) {
        // A PNG starts with an eight-byte signature whose second to fourth bytes are the letters
        // PNG. The size check runs first, so the indexes are in range, and requires some data
        // after the signature.
        return bytes && bytes->size() > 8 && (*bytes)[1] == 'P' && (*bytes)[2] == 'N' && (*bytes)[3] == 'G';
    }
    static std::optional<platform::Value::Bytes> storedPhoto(int32_t id) {
        // The person is dereferenced unchecked, so the id must belong to a stored person.
        return ab::AddressBook::create()->personWithRecordID(id)->copyImageData();
    }
    std::shared_ptr<ZVContactPhotoActionController> controller_ = ZVContactPhotoActionController::controller();
};

TEST_F(PhotoTest, TheSheetOffersOriginalSizeOnlyWithAPhoto) {
    const int32_t id = personWithPhones("A", {});
    controller_->doContactPhotoActionByPersonIdPresentedBy(id, nav_);
    EXPECT_EQ((std::vector<std::string>{"Take photo", "Load from file", "Cancel"}), frontTitles());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Load from file"));
    settle();
    ASSERT_TRUE(platform::ImagePickerController::pickImageFile(imageFile(40, 40)));
    settle();
    EXPECT_TRUE(isPng(storedPhoto(id)));
    EXPECT_FALSE(nav_->presentedViewController());
    // The same person is asked about again: the entry "Original size" appears only because a photo
    // is stored by now.
    controller_->doContactPhotoActionByPersonIdPresentedBy(id, nav_);
    EXPECT_EQ((std::vector<std::string>{"Take photo", "Load from file", "Original size", "Cancel"}), frontTitles());
}

TEST_F(PhotoTest, ThePickedPhotoGoesToThePersonThePickerWasOpenedFor) {
    const int32_t a = personWithPhones("A", {});
    const int32_t b = personWithPhones("B", {});
    controller_->doContactPhotoActionByPersonIdPresentedBy(a, nav_);
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Load from file"));
    settle();
    // This sheet makes B the controller's latest person while the picker opened for A is still up.
    // The pick must follow the picker's person, not the latest one.
    controller_->doContactPhotoActionByPersonIdPresentedBy(b, nav_);  // a later sheet
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Cancel"));
    ASSERT_TRUE(platform::ImagePickerController::pickImageFile(imageFile(40, 40)));
    settle();
    EXPECT_TRUE(isPng(storedPhoto(a)));
    EXPECT_FALSE(storedPhoto(b));
}

TEST_F(PhotoTest, TheCameraNeedsPermissionOnSevenAndLater) {
    using Status = platform::CameraAuthorizationStatus;
    struct Case {
        const char* version;
        Status status;
        bool camera;  // the camera picker opens
    };
    const int32_t id = personWithPhones("A", {});
    // From 7 on, a denied or restricted camera shows an alert, and an undecided one still opens
    // the picker. On 6.1 the status has no effect, so even a denied camera opens.
    for (const Case& c : {Case{"8.4", Status::Denied, false}, Case{"8.4", Status::Restricted, false},
                          Case{"8.4", Status::NotDetermined, true}, Case{"8.4", Status::Authorized, true},
                          Case{"6.1", Status::Denied, true}}) {
        SCOPED_TRACE(std::string(c.version) + " " + std::to_string(int(c.status)));
        platform::Device::setSystemVersion(c.version);
        platform::CameraAuthorization::setStatus(c.status);
        controller_->doContactPhotoActionByPersonIdPresentedBy(id, nav_);
        ASSERT_TRUE(platform::EventInjector::tapAlertButton("Take photo"));
        settle();
        auto picker = platform::ImagePickerController::presented();
        EXPECT_EQ(c.camera, picker != nullptr);
        // Each pass closes what it opened, the picker or the alert, so the next sheet starts from
        // a clear screen.
        if (picker) {
            EXPECT_EQ(platform::ImagePickerSourceType::Camera, picker->sourceType());
            ASSERT_TRUE(platform::ImagePickerController::tapCancel());
            settle();
        } else {
            EXPECT_EQ(ZVContactPhotoActionController::kCameraDeniedText, frontAlertTitle());
            closeAlerts();
        }
    }
    // Every picker was cancelled, so no photo may have been stored.
    EXPECT_FALSE(storedPhoto(id));
}

TEST_F(PhotoTest, TheEnlargedPhotoFitsTheScreenAndATapClosesIt) {
    struct Case {
        double width;
        platform::Rect frame;
    };
    // The width is that of the picture but at most 280, and the frame is centred on 320: 1000
    // gives 280 at x 20, and 200 gives 200 at x 60. The height is 320 in both cases although the
    // pictures are 100 high.
    for (const Case& c : {Case{1000, {20, 0, 280, 320}}, Case{200, {60, 0, 200, 320}}}) {
        SCOPED_TRACE(c.width);
        const int32_t id = addPerson([&](ab::Person& p) {
            p.setText(ab::kPersonFirstNameProperty, "P");
            p.setImageData(*platform::Files::readFile(imageFile(c.width, 100)));
        });
        controller_->doContactPhotoActionByPersonIdPresentedBy(id, nav_);
        ASSERT_TRUE(platform::EventInjector::tapAlertButton("Original size"));
        settle();
        auto photo = controller_->photoView();
        ASSERT_TRUE(photo && photo->superview());
        // The frame is centred vertically and cut to whole points, so the expected y depends on
        // the view's height; a height of 480 would give 80.
        const double y = std::trunc((nav_->view()->frame().size.height - 320) / 2);
        EXPECT_EQ((platform::Rect{c.frame.origin.x, y, c.frame.size.width, 320}), photo->frame());
        EXPECT_EQ(1.0, photo->alpha());
        platform::EventInjector::tap({160, y + 100});  // on the photo itself
        settle();
        EXPECT_FALSE(photo->superview());
        // The button goes away together with the photo; left behind, it would stay on top of the
        // page.
        EXPECT_FALSE(controller_->pageSizeButton()->superview());
    }
}

class NoteTest : public ScreensTest {
protected:
    int32_t withNote(const std::optional<std::string>& note) {
        return addPerson([&](ab::Person& p) {
            p.setText(ab::kPersonFirstNameProperty, "N");
            if (note) p.setText(ab::kPersonNoteProperty, *note);
        });
    }
    // The note is handed over separately from the stored one, so a test must pass the same text to
    // both. Being in the page's view is what makes superview() tell whether the editor is still
    // open.
    std::shared_ptr<ContactEditNoteView> open(int32_t id, const std::optional<std::string>& note) {
        auto editor = ContactEditNoteView::initWithPersonIdNote(id, note);
        page_->view()->addSubview(editor);
        return editor;
    }
    static std::optional<std::string> storedNote(int32_t id) {
        return ab::AddressBook::create()->personWithRecordID(id)->text(ab::kPersonNoteProperty);
    }
};

TEST_F(NoteTest, SavingWritesOnlyAChangedTrimmedNote) {
    struct Case {
        std::optional<std::string> note;
        std::string typed;  // the field's text at Save
        std::optional<std::string> stored;
        size_t changes;
    };
    // The trimmed text is compared with the note as it was, untrimmed. So "  abc  " on "abc"
    // writes nothing, while "abc  " left untouched on "abc  " is saved as "abc". A deleted note is
    // stored as empty text, but an empty field on a person without a note leaves it absent.
    const Case cases[] = {
        {std::nullopt, "", std::nullopt, 0},  // nothing typed on an empty note
        {"abc", "  abc  ", "abc", 0},         // blanks around the same note
        {"abc  ", "abc  ", "abc", 1},         // trailing blanks trimmed
        {"abc", "", "", 1},                   // the whole note deleted
        {"a\nb", "\ta\nb\n", "a\nb\n", 1},    // line breaks stay, a tab goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int32_t id = withNote(c.note);
        auto editor = open(id, c.note);
        // The new person's outside change is taken in first: only the save counts.
        ASSERT_TRUE(platform::pumpUntilIdle());
        clearPosted();
        editor->noteView()->setText(c.typed);
        editor->saveNote();
        // The editor closes even when there was nothing to write.
        EXPECT_FALSE(editor->superview());
        EXPECT_EQ(c.stored, storedNote(id));
        EXPECT_EQ(c.changes, postedCount("N_PERSON_DATA_CHANGED"));
        // Lets the work caused by this save finish, so it does not run into the next pass and its
        // count.
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
}

TEST_F(NoteTest, AFailedSaveKeepsTheEditorOpen) {
    const int32_t id = withNote("old");
    auto editor = open(id, "old");
    editor->noteView()->setText("new");
    // Switched on after the person was stored, as creating one needs a working save.
    ab::AddressBookDevice::failNextSaves();
    editor->saveNote();
    EXPECT_TRUE(editor->superview());
    EXPECT_EQ("Failed to save the note", frontAlertTitle());
    EXPECT_EQ("new", editor->noteView()->text());
    // Going back drops the typed text without another attempt to save, so the old note stays.
    editor->gotoBack();
    EXPECT_FALSE(editor->superview());
    EXPECT_EQ("old", storedNote(id));
}

TEST_F(NoteTest, TheFieldOpensAtTheNoteHeightAndGrowsToAtMost140) {
    auto editor = open(withNote(std::nullopt), std::nullopt);
    const auto field = editor->noteView();
    EXPECT_TRUE(field->isFirstResponder());
    const double top = headerBarTopOffset() + 56;
    const auto opened = field->frame();
    EXPECT_EQ(top, opened.origin.y);
    EXPECT_EQ(10, opened.origin.x);
    // The exact height depends on the font, so only a range is checked: more than 26 and less than
    // 60 for an empty note.
    EXPECT_LT(opened.size.height, 60);
    EXPECT_GT(opened.size.height, 26);
    std::string longNote;
    for (int i = 0; i < 30; ++i) longNote += "line\n";
    field->setText(longNote);
    // The test reports the change itself after setting the text, and the field is measured again
    // in this call. Thirty lines need more than the limit, so the height stops at 140.
    editor->textViewDidChange(*field);
    EXPECT_EQ(140, field->frame().size.height);
    // The field grows downwards only; its top edge stays below the header.
    EXPECT_EQ(top, field->frame().origin.y);
}

}  // namespace
