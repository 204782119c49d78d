/*
 * Lets the user take, pick or enlarge a contact's photo. doContactPhotoActionByPersonIdPresentedBy
 * records the person and page and shows a sheet, and the tapped row leads either to the image
 * picker or to the enlarged view. Opening a picker copies person and page into pickerPersonId_ and
 * pickerPresenter_, so a sheet opened later for someone else does not redirect the image. A picked
 * image goes to the address book first and to the contact cache only after a successful save.
 */
#include "app/contactinfo/ui/screens/ZVContactPhotoActionController.h"

#include <cmath>
#include <cstdlib>

#include "app/contacts/PersonDBA.h"
#include "app/contacts/SyncContactInApp.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/media/CameraAuthorization.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/ViewController.h"

namespace ab = platform::ab;

namespace {
// Looks the person up afresh on each call, so no record is held between sheet, picker and save;
// the result is null when there is no address book.
std::shared_ptr<ab::Person> personOfId(int32_t personId) {
    auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    return book ? book->personWithRecordID(personId) : nullptr;
}
}  // namespace

std::shared_ptr<ZVContactPhotoActionController> ZVContactPhotoActionController::controller() {
    static auto* shared = new std::shared_ptr<ZVContactPhotoActionController>(new ZVContactPhotoActionController());
    return *shared;
}

void ZVContactPhotoActionController::doContactPhotoActionByPersonIdPresentedBy(int32_t personId, const Page& page) {
    if (personId < 1) return;
    presentingViewController_ = page;
    personId_ = personId;
    auto person = personOfId(personId);
    // Fixes the layout of the sheet: the third title exists only with a photo, and the click
    // handler tests the same flag before it accepts index 2.
    hasPhoto_ = person && person->hasImageData();
    std::vector<std::string> titles{platform::L("Take photo"), platform::L("Load from file")};
    if (hasPhoto_) titles.push_back(platform::L("Original size"));
    auto sheet =
        std::make_shared<platform::ActionSheet>("", weak_from_this(), platform::L("Cancel"), std::nullopt, titles);
    sheet->showInView(page ? page->view() : nullptr);
}

bool ZVContactPhotoActionController::checkCameraAuthorization() {
    // atof stops at a second dot, so "6.1.3" gives 6.1 and returns true without a status check,
    // while "10.3.1" gives 10.3 and goes on to it.
    if (std::atof(platform::Device::systemVersion().c_str()) < 7.0) return true;
    const auto status = platform::CameraAuthorization::status();
    // Restricted access (parental controls) cannot take a photo either.
    if (status != platform::CameraAuthorizationStatus::Denied &&
        status != platform::CameraAuthorizationStatus::Restricted)
        return true;
    DefaultUIAlertViewHandler::showAlertView(platform::L(kCameraDeniedText), std::nullopt);
    return false;
}

void ZVContactPhotoActionController::actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) {
    using Source = platform::ImagePickerSourceType;
    if (index == 0) {
        if (platform::ImagePickerController::isSourceTypeAvailable(Source::Camera) && checkCameraAuthorization())
            getPhotoViaSourceType(Source::Camera);
    } else if (index == 1) {
        if (platform::ImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary))
            getPhotoViaSourceType(Source::PhotoLibrary);
    } else if (index == 2 && hasPhoto_) {
        showPhotoInOriginalSize();
    }
    sheet.setDelegate({});
}

void ZVContactPhotoActionController::actionSheetDidDismissWithButtonIndex(platform::ActionSheet& sheet, int) {
    sheet.setDelegate({});
}

void ZVContactPhotoActionController::getPhotoViaSourceType(platform::ImagePickerSourceType source) {
    auto presenter = presentingViewController_.lock();
    if (!presenter) return;
    auto picker = std::make_shared<platform::ImagePickerController>();
    picker->setSourceType(source);
    picker->setDelegate(weak_from_this());
    picker->setAllowsEditing(true);
    // Must be fixed here and not read from personId_ on completion, because another sheet may have
    // changed that by then.
    pickerPersonId_ = personId_;
    pickerPresenter_ = presenter;
    presenter->presentViewController(picker, true);
}

void ZVContactPhotoActionController::imagePickerControllerDidFinishPickingMediaWithInfo(
    platform::ImagePickerController& picker, const platform::ImagePickerResult& info) {
    auto image = info.editedImage;
    auto person = personOfId(pickerPersonId_);
    if (image && person) {
        auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
        const auto png = image->pngData();
        // A person of the book is already in it; only a new one needs adding.
        const bool inBook = person->recordID() != ab::kInvalidRecordID || book->addRecord(person);
        // The order matters: the image is set on the record, then the book is saved, and the cache
        // is refreshed only if both succeed. A failure on the way leaves the cache as it was; the
        // picker closes either way.
        if (person->setImageData(platform::Value::Bytes(png.begin(), png.end())) && inBook && book->save())
            SyncContactInApp::editPerson(PersonDBA::contactCacheDataModelByRecord(person));
    }
    closePicker(picker);
}

void ZVContactPhotoActionController::imagePickerControllerDidCancel(platform::ImagePickerController& picker) {
    closePicker(picker);
}

// Finish and cancel both end here. The presenter is held weakly, so if the page is gone the
// dismissal is skipped, but the picker's delegate is still cleared.
void ZVContactPhotoActionController::closePicker(platform::ImagePickerController& picker) {
    if (auto presenter = pickerPresenter_.lock()) presenter->dismissViewController(true);
    picker.setDelegate({});
    pickerPresenter_.reset();
}

void ZVContactPhotoActionController::showPhotoInOriginalSize() {
    auto presenter = presentingViewController_.lock();
    if (!presenter) return;
    auto person = personOfId(personId_);
    auto data = person ? person->copyImageData(ab::ImageFormat::OriginalSize) : std::nullopt;
    auto image =
        data ? platform::Image::imageWithData(reinterpret_cast<const uint8_t*>(data->data()), data->size()) : nullptr;
    // Data that is absent or gives no image ends the method before it touches the page.
    if (!image) return;
    auto host = presenter->view();
    pageSizeButton_ = std::make_shared<platform::Button>(host->bounds());
    // The controller owns the button and the button owns this action, so a strong capture would
    // close a reference cycle.
    std::weak_ptr<ZVContactPhotoActionController> weak = weak_from_this();
    pageSizeButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->hidePhoto();
        },
        platform::ControlEvents::TouchUpInside);
    host->addSubview(pageSizeButton_);

    const double width = screenWidth();
    // Centres the photo vertically and drops the fraction: a page 667 high gives (667 - 320) / 2 =
    // 173.5, so y is 173.
    const double y = std::trunc((host->frame().size.height - kPhotoHeight) / 2);
    platform::Rect frame{kPhotoInset, y, width - 2 * kPhotoInset, kPhotoHeight};
    const double imageWidth = image->size().width;
    // An image narrower than the inset width keeps its own width and is centred. On a screen 375
    // wide the limit is 335: an image 200 wide gets x = 87.5 and width 200, one 1000 wide gets x =
    // 20 and width 335.
    if (imageWidth < width - 2 * kPhotoInset) frame = {(width - imageWidth) / 2, y, imageWidth, kPhotoHeight};
    photoView_ = std::make_shared<platform::ImageView>(image);
    photoView_->setFrame(frame);
    photoView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    photoView_->setClipsToBounds(true);
    photoView_->setUserInteractionEnabled(false);  // a tap on the photo reaches the backdrop
    host->addSubview(photoView_);
    platform::ReviewExemptions::exempt(photoView_, platform::kReviewOverlay,
                                       "the enlarged photo lies on its full-screen dimmed backdrop button");

    pageSizeButton_->setBackgroundColor(platform::Color::rgba(0, 0, 0, 0));
    photoView_->setAlpha(0);
    // The local copies keep both views alive for the animation even if the members are replaced
    // meanwhile.
    auto button = pageSizeButton_;
    auto photo = photoView_;
    platform::View::animateWithDuration(kFadeDuration, 0, platform::AnimationOption::CurveEaseOut, [button, photo] {
        button->setBackgroundColor(platform::Color::rgba(0, 0, 0, kBackdropAlpha));
        photo->setAlpha(1);
    });
}

void ZVContactPhotoActionController::hidePhoto() {
    auto button = pageSizeButton_;
    auto photo = photoView_;
    if (!button || !photo) return;
    platform::View::animateWithDuration(
        kFadeDuration, 0, platform::AnimationOption::CurveEaseIn,
        [button, photo] {
            photo->setAlpha(0);
            button->setBackgroundColor(platform::Color::rgba(0, 0, 0, 0));
        },
        [button, photo](bool) {
            // Removal waits for the completion, or the fade would not be seen. The members keep
            // pointing at the removed views until the next enlargement replaces them.
            photo->removeFromSuperview();
            button->removeFromSuperview();
        });
}
