#pragma once
// The phone's image picker, presented modally: the photo library or the camera, as the
// caller chose and as the device has them (a device setting). The library shows its
// album (the camera roll of the device folder) and then the album's pictures; the camera
// shows what the back camera sees, takes a picture and offers to retake or use it. With
// editing allowed a chosen picture passes a crop step where the person moves and zooms it
// under a square, which holds the edited image; without, the edited image is null. Cancel anywhere tells the
// delegate; so does a choice. The device side may also pick a file or cancel directly.
// Texts follow the device's language. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform {

class Button;
class CaptureSession;
class CaptureVideoPreviewView;
class Image;
class ImagePickerController;
class View;

enum class ImagePickerSourceType : int { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

struct ImagePickerResult {
    std::shared_ptr<Image> originalImage;
    std::shared_ptr<Image> editedImage;  // null unless editing was allowed
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                    const ImagePickerResult& info) = 0;
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) = 0;
};

class ImagePickerController : public ViewController {
public:
    ImagePickerController() = default;
    ~ImagePickerController() override;
    std::string className() const override { return "ImagePickerController"; }

    static bool isSourceTypeAvailable(ImagePickerSourceType source);

    ImagePickerSourceType sourceType() const { return source_; }
    void setSourceType(ImagePickerSourceType source) { source_ = source; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    // Referred to, not owned.
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // Device side: which sources the phone has (both by default), the picker on screen,
    // and the user's answer to it. pickImageFile is false (and nothing is told) when no
    // picker shows or the file is no image.
    static void setSourceTypeAvailable(ImagePickerSourceType source, bool available);
    static std::shared_ptr<ImagePickerController> presented();
    static bool pickImageFile(const std::string& path);
    static bool tapCancel();
    static void resetForTesting();

    // The square a picture is cut to by the crop step (in its pixels): the largest one in
    // the middle.
    static std::shared_ptr<Image> croppedToSquare(const Image& image);

private:
    enum class Step { Albums, Pictures, Crop, Camera, Shot };
    void show(Step step);
    std::shared_ptr<View> bar(const std::string& title, bool back, bool dark);
    void buildAlbums(View& page);
    void buildPictures(View& page);
    void buildCrop(View& page);
    void buildCamera(View& page);
    void choosePicture(const std::string& path);
    void takePicture();
    void usePicture();
    void cancelPicker();
    void finishWith(const std::shared_ptr<Image>& image);
    void stopCamera();

    Step step_ = Step::Albums;
    std::shared_ptr<View> page_;
    std::shared_ptr<Image> chosen_;            // the picture of the crop or shot step
    std::shared_ptr<CaptureSession> session_;  // while the camera shows
    std::shared_ptr<View> crop_;               // the picture under the square, while it shows
    bool finished_ = false;
    ImagePickerSourceType source_ = ImagePickerSourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

}  // namespace platform
