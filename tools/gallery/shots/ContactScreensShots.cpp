// What the contact pages open: the note editor, the photo sheet and the enlarged photo,
// the phone's image picker (album, pictures, crop step, camera and its shot), the edit /
// delete and add sheets, the FaceTime choice, the address book's editor (new and existing
// person) and picker, and the phone's message composer. The pages are opened by the
// opener, with the sample phone's data.
#include "app/contactpage/ContactInfoUtil.h"
#include "app/contactinfo/ui/composer/ZVMFMessageActionController.h"
#include "app/contactinfo/ui/screens/ZVABPersonActionController.h"
#include "app/contactinfo/ui/screens/ZVContactPhotoActionController.h"
#include "app/contactpage/ui/ContactInfoManager.h"
#include "app/calllog/CallLogDBA.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Person.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/uikit/AppContext.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/media/Camera.h"
#include "platform/media/CameraAuthorization.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// The first sample contact with a number; 0 when there is none.
int32_t sampleContact() {
    // The loop returns in its first round, which is how it takes the first contact. An empty list
    // falls through to the 0 that openContact reports as an error.
    for (const auto& contact : Person::queryAllContactsHavePhones()) return contact->personID;
    return 0;
}

// Opens the sample contact's page and passes its id back. The id is written before it is checked,
// so use it only when the result is true. The id pointer must not be null; the error pointer may
// be.
bool openContact(phonesim::Simulator& sim, int32_t* id, std::string* error) {
    *id = sampleContact();
    if (*id <= 0) {
        if (error) *error = "the sample phone has no contact with a number";
        return false;
    }
    // ContactInfoManager's button actions used by the shots below take no id. They act on the page
    // opened here, so this call has to come first.
    ContactInfoManager::instance()->showContactInfoByPersonId(*id);
    sim.advance(1);
    return true;
}

// Gives the contact a photo (a drawn picture, 300 by 200 points).
bool givePhoto(int32_t id, std::string* error) {
    // The fills go into the context that begin sets up, and the image has to be taken from it
    // before end closes it.
    platform::ImageContext::begin({300, 200}, false, 1);
    auto* context = platform::GraphicsContext::current();
    context->setFillColor(platform::Color::rgba(0.2, 0.5, 0.8));
    context->fillRect({0, 0, 300, 200});
    context->setFillColor(platform::Color::rgba(0.95, 0.8, 0.3));
    // A square in the middle: 100 points are left on both sides of the 300 width and 50 above and
    // below in the 200 height. The picture is wider than high and has a clear centre, so cropping
    // and scaling are easy to see.
    context->fillRect({100, 50, 100, 100});
    auto image = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    // The person is fetched from the same book that is saved afterwards, so the save covers the
    // change made to it.
    auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    auto person = book ? book->personWithRecordID(id) : nullptr;
    // The checks run in order and stop at the first failure: a missing book already gives a null
    // person, so book is not used when null. A photo that was set but could not be saved counts as
    // a failure too. The picture stays with the contact afterwards, since tidy only closes
    // screens.
    if (!person || !person->setImageData(image->pngData()) || !book->save()) {
        if (error) *error = "the contact's photo could not be stored";
        return false;
    }
    return true;
}

// Opens the contact's photo sheet and taps one of its choices.
bool openPicker(phonesim::Simulator& sim, const std::string& choice, std::string* error) {
    int32_t id = 0;
    if (!openContact(sim, &id, error)) return false;
    // Camera access is granted before the sheet opens, so that the camera choice meets no question
    // about access on its way to the picker. It is set for the album choice as well.
    platform::CameraAuthorization::setStatus(platform::CameraAuthorizationStatus::Authorized);
    ZVContactPhotoActionController::controller()->doContactPhotoActionByPersonIdPresentedBy(
        id, AppContext::get().navigationController());
    sim.advance(1);
    // The choice is matched as a button title: 拍照 is looked up as title="拍照". The text passed in
    // must therefore be the sheet's own wording.
    if (!Gallery::tapView("title=\"" + choice + "\"", error)) return false;
    sim.advance(1);
    return true;
}

// The back camera sees a drawn scene (a window on a wall).
void showCameraScene(phonesim::Simulator& sim) {
    // The pixels are appended row by row, left to right, so the loops must keep y outside and x
    // inside. They add 480 * 360 = 172800 values, one for each pixel of the frame.
    platform::CameraFrame frame{480, 360, {}};
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            // The bounds are exclusive: the window covers x 141 to 339 and y 81 to 259, that is
            // 199 by 179 pixels. It is centred across the frame and sits a little above the
            // middle.
            const bool window = x > 140 && x < 340 && y > 80 && y < 260;
            frame.argb.push_back(window ? 0xFF8FC8F0u : 0xFFB08C68u);
        }
    // The frame is moved out here and must not be used afterwards. Both callers have opened the
    // camera by now, and the step that follows gives it time to show the scene.
    platform::CaptureDevice::injectFrame(std::move(frame));
    sim.advance(1);
}

// Closes from the top down: first the button panels, without callbacks so that no choice is
// carried out, then a presented screen, then the pushed pages down to the root. Without a
// navigation controller only the panels are closed.
void tidy(phonesim::Simulator& sim) {
    platform::ButtonPanel::dismissAllWithoutCallbacks();
    if (auto nav = AppContext::get().navigationController()) {
        if (nav->presentedViewController()) nav->dismissViewController(false);
        nav->popToRootViewController(false);
    }
    sim.advance(1);
}

// The phone's own picker, editor and composer screens, and the editors that lead to them, are
// also drawn on the large screen: they lay out to its width.
GalleryShot shot(std::string name, std::string title, std::function<bool(phonesim::Simulator&, std::string*)> show) {
    // Worked out before the next line moves the name away. os-picker-crop counts by its start,
    // contact-note-editor and contact-people-picker by their endings; contact-photo-sheet matches
    // none and is not drawn large. Renaming a shot can therefore change the screens it is drawn
    // on.
    const bool large = name.starts_with("os-") || name.ends_with("-editor") || name.ends_with("-picker");
    GalleryShot s{std::move(name), std::move(title), false, large, std::move(show)};
    // Every shot made here gets the same tidy step, so a script may return with its sheets,
    // editors and pages still open.
    s.tidy = tidy;
    return s;
}

}  // namespace

// Scripts on an existing contact start with openContact and stop if it fails. Those that work from
// a fixed number or a new person need no sample contact and ignore the error argument.
void addContactScreensShots(std::vector<GalleryShot>& shots) {
    shots.push_back(shot("contact-note-editor", "Note editor over a contact page", [](auto& sim, std::string* e) {
        int32_t id = 0;
        if (!openContact(sim, &id, e)) return false;
        ContactInfoUtil::editNoteByPersonId(id);
        sim.advance(1);
        return true;
    }));
    // openContact must come first in the condition: it fills in the id that givePhoto stores the
    // picture under. The sheet is then opened through the page's own icon button action.
    shots.push_back(shot("contact-photo-sheet", "Photo sheet of a contact with a photo", [](auto& sim, std::string* e) {
        int32_t id = 0;
        if (!openContact(sim, &id, e) || !givePhoto(id, e)) return false;
        ContactInfoManager::instance()->onIconButtonAction();
        sim.advance(1);
        return true;
    }));
    shots.push_back(
        shot("contact-photo-enlarged", "A contact's photo enlarged over the page", [](auto& sim, std::string* e) {
            int32_t id = 0;
            if (!openContact(sim, &id, e) || !givePhoto(id, e)) return false;
            // showPhotoInOriginalSize takes no id, so the sheet action is called first to give the
            // controller its contact and presenter. The sheet this opens is closed again without
            // callbacks, leaving only the enlarged photo over the page.
            auto photos = ZVContactPhotoActionController::controller();
            photos->doContactPhotoActionByPersonIdPresentedBy(id, AppContext::get().navigationController());
            platform::ButtonPanel::dismissAllWithoutCallbacks();
            photos->showPhotoInOriginalSize();
            sim.advance(1);
            return true;
        }));
    // The same right button action serves here and in the next shot. On a contact's page it offers
    // edit and delete; on the page of a bare number it offers to add it.
    shots.push_back(shot("contact-edit-delete-sheet", "Edit or delete a contact", [](auto& sim, std::string* e) {
        int32_t id = 0;
        if (!openContact(sim, &id, e)) return false;
        ContactInfoManager::instance()->onRightButtonAction();
        sim.advance(1);
        return true;
    }));
    // The page is opened by number instead of by person, so the shot depends on the sample book
    // holding no contact with this number.
    shots.push_back(shot("contact-add-sheet", "Add a number of no contact", [](auto& sim, std::string*) {
        ContactInfoManager::instance()->showContactInfoByPhoneNumber("4008001234");
        sim.advance(1);
        ContactInfoManager::instance()->onRightButtonAction();
        sim.advance(1);
        return true;
    }));
    shots.push_back(shot("contact-facetime-sheet", "FaceTime choice of a contact", [](auto& sim, std::string* e) {
        int32_t id = 0;
        if (!openContact(sim, &id, e)) return false;
        ContactInfoUtil::showFacetimeByPersonId(id);
        sim.advance(1);
        return true;
    }));
    // The editor is presented straight from the navigation controller, with no contact page opened
    // under it.
    shots.push_back(
        shot("contact-new-person-editor", "New contact from the dial pad's number", [](auto& sim, std::string*) {
            ZVABPersonActionController::controller()->addNewPersonWithNumberPresentedBy(
                "123", AppContext::get().navigationController());
            sim.advance(1);
            return true;
        }));
    // openPicker already ends on the album list, so nothing more is needed. The next two shots go
    // on from this point.
    shots.push_back(shot("os-picker-albums", "The image picker's albums",
                         [](auto& sim, std::string* e) { return openPicker(sim, "从相册选择", e); }));
    shots.push_back(shot("os-picker-pictures", "The camera roll's pictures", [](auto& sim, std::string* e) {
        if (!openPicker(sim, "从相册选择", e) || !Gallery::tapView("text=\"相机胶卷\"", e)) return false;
        sim.advance(1);
        return true;
    }));
    // Goes one step further than the pictures shot: album, then a picture. The thumbnail has no
    // caption to look for, so the search term here is neither a text nor a title.
    shots.push_back(shot("os-picker-crop", "The crop step of a chosen picture", [](auto& sim, std::string* e) {
        if (!openPicker(sim, "从相册选择", e) || !Gallery::tapView("text=\"相机胶卷\"", e)) return false;
        sim.advance(1);
        if (!Gallery::tapView("PickerThumbnail", e)) return false;
        sim.advance(1);
        return true;
    }));
    // The scene is supplied only after openPicker has brought up the camera; without it there
    // would be no drawn picture to look at.
    shots.push_back(shot("os-picker-camera", "The camera of the image picker", [](auto& sim, std::string* e) {
        if (!openPicker(sim, "拍照", e)) return false;
        showCameraScene(sim);
        return true;
    }));
    shots.push_back(shot("os-picker-camera-shot", "A photo taken, to retake or use", [](auto& sim, std::string* e) {
        if (!openPicker(sim, "拍照", e)) return false;
        showCameraScene(sim);
        // The same title is tapped twice in this shot: inside openPicker it is the sheet's choice,
        // here it is the camera's own button. The scene has to be in place before this tap, as it
        // is what the photo shows.
        if (!Gallery::tapView("title=\"拍照\"", e)) return false;
        sim.advance(1);
        return true;
    }));
    // Unlike the new person editor, this one needs a stored person, so the contact page is opened
    // first and its id handed on.
    shots.push_back(
        shot("os-person-editor-edit", "The person editor on an existing contact", [](auto& sim, std::string* e) {
            int32_t id = 0;
            if (!openContact(sim, &id, e)) return false;
            ZVABPersonActionController::controller()->editPersonByIdPresentedBy(
                id, AppContext::get().navigationController());
            sim.advance(1);
            return true;
        }));
    shots.push_back(shot("os-message-composer", "The phone's message composer", [](auto& sim, std::string*) {
        ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBy(
            "13800138000", "晚上七点老地方见", AppContext::get().navigationController());
        sim.advance(1);
        return true;
    }));
    // A group message to four people, the long-text phone's 20-digit number among them.
    shots.push_back(LongTexts::onLongPhone(
        shot("os-message-composer-longtext", "Long texts: the message composer with four recipients",
             [](auto& sim, std::string*) {
                 ZVMFMessageActionController::sendMessageToNumbersWithMessagePresentedBy(
                     std::vector<std::string>{LongTexts::kNumber, "+1 415 555 2671", "18888889999", "13700001111"},
                     "周末聚餐", AppContext::get().navigationController());
                 sim.advance(1);
                 return true;
             })));
    shots.push_back(
        shot("contact-people-picker", "Adding a number to an existing contact", [](auto& sim, std::string*) {
            ZVABPersonActionController::controller()->addToExistingContactWithNewNumberPresentedBy(
                "555", AppContext::get().navigationController());
            sim.advance(1);
            return true;
        }));
}

}  // namespace gallery
