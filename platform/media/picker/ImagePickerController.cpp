#include "platform/media/picker/ImagePickerController.h"

#include <atomic>

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace platform {

namespace {
std::atomic<bool> gLibrary{true};
std::atomic<bool> gCamera{true};

std::weak_ptr<ImagePickerController>& shownPicker() {
    static std::weak_ptr<ImagePickerController> shown;
    return shown;
}
}  // namespace

ImagePickerController::~ImagePickerController() = default;

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source) {
    return source == ImagePickerSourceType::Camera ? gCamera.load() : gLibrary.load();
}

void ImagePickerController::loadView() {
    const Rect screen = Screen::mainScreen().bounds();
    auto root = std::make_shared<View>(Rect{0, 0, screen.size.width, screen.size.height});
    const bool camera = source_ == ImagePickerSourceType::Camera;
    root->setBackgroundColor(camera ? Color::blackColor() : Color::whiteColor());
    auto label = std::make_shared<Label>(Rect{0, 20, screen.size.width, 44});
    label->setText(camera ? "Camera" : "Photos");
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(Font::boldSystemFont(17));
    label->setTextColor(camera ? Color::whiteColor() : Color::blackColor());
    root->addSubview(label);
    setView(root);
}

void ImagePickerController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    shownPicker() = std::static_pointer_cast<ImagePickerController>(shared_from_this());
}

void ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType source, bool available) {
    (source == ImagePickerSourceType::Camera ? gCamera : gLibrary) = available;
}

std::shared_ptr<ImagePickerController> ImagePickerController::presented() {
    auto picker = shownPicker().lock();
    if (picker && !picker->presentingViewController()) return nullptr;
    return picker;
}

bool ImagePickerController::pickImageFile(const std::string& path) {
    auto picker = presented();
    if (!picker) return false;
    auto image = Image::imageWithContentsOfFile(path);
    if (!image) return false;
    ImagePickerResult result{image, picker->allowsEditing() ? image : nullptr};
    if (auto d = picker->delegate()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, result);
    return true;
}

bool ImagePickerController::tapCancel() {
    auto picker = presented();
    if (!picker) return false;
    if (auto d = picker->delegate()) d->imagePickerControllerDidCancel(*picker);
    return true;
}

void ImagePickerController::resetForTesting() {
    gLibrary = true;
    gCamera = true;
    shownPicker().reset();
}

}  // namespace platform
