/*
 * The tests drive the picker as a person would: they put pictures or camera frames in place,
 * present the picker over a root controller, tap views found by kind and text, and read what the
 * delegate was told. Time comes from a fake clock that the tests move on by hand, so a step that
 * needs time is followed by an advance. The synthetic pictures carry one green pixel in the
 * middle, which shows where a crop landed as well as how large it is. The fixture resets the
 * picker's and camera's static state around every test, since both outlive a single picker.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/kits/PhotoAlbum.h"
#include "platform/media/Camera.h"
#include "platform/media/CameraAuthorization.h"
#include "platform/media/picker/ImagePickerController.h"
#include "platform/dispatch/Pump.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/tests/ViewQueries.h"

using platform::screentest::countViews;
using platform::screentest::findView;
using platform::screentest::tapView;

using platform::ImagePickerController;
using platform::ImagePickerSourceType;

namespace {

// Counts cancels and keeps each result, so that a second call for one choice shows up as a wrong
// number.
struct Recorder : platform::ImagePickerControllerDelegate {
    std::vector<platform::ImagePickerResult> picked;
    int cancelled = 0;
    void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController&,
                                                            const platform::ImagePickerResult& info) override {
        // The copy shares ownership of the images, so they can still be read once the picker is
        // gone.
        picked.push_back(info);
    }
    void imagePickerControllerDidCancel(ImagePickerController&) override { ++cancelled; }
};

// A picture whose left half is red and right half blue, with a green pixel in the middle.
std::shared_ptr<platform::Image> picture(int width, int height) {
    // Pixels are stored row by row, so y must be the outer loop. Both dimensions must be at least
    // 1, or the write of the green pixel falls outside the vector.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(x < width / 2 ? 0xFFFF0000u : 0xFF0000FFu);
    // For 40 by 30 this is row 15, column 20, index 15 * 40 + 20 = 620. The column lies in the
    // blue half, so green replaces a blue pixel.
    pixels[static_cast<size_t>(height / 2) * width + width / 2] = 0xFF00FF00u;
    return platform::Image::fromPixels(pixels, width, height);
}

// The base fixture is set up first and torn down last, so everything done here, camera roll files
// included, happens while its device is in place.
class ImagePickerTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        ImagePickerController::resetForTesting();
        platform::CaptureDevice::resetForTesting();
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        root_ = std::make_shared<platform::ViewController>();
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        // The clock moves on a minute while the window, the root and the fake clock are all still
        // there; only then are they let go.
        platform::EventInjector::advanceClock(60);
        window_.reset();
        root_.reset();
        ImagePickerController::resetForTesting();
        platform::CaptureDevice::resetForTesting();
        platform::CameraAuthorization::resetForTesting();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }

    // Files are numbered from 1 in the order given, so the first size becomes thumbnail 0. The
    // fixed zeros suit up to nine pictures. A failed assertion here leaves only this helper, not
    // the test that called it.
    void writeCameraRoll(const std::vector<std::pair<int, int>>& sizes) {
        const std::string dir = platform::PhotoAlbum::cameraRollDirectory();
        ASSERT_TRUE(platform::Files::createDirectories(dir));
        int n = 1;
        for (auto [w, h] : sizes) ASSERT_TRUE(picture(w, h)->writePNG(dir + "/IMG_000" + std::to_string(n++) + ".PNG"));
    }

    // Source, editing and delegate are set before presenting, so the picker has them when its view
    // loads. The second on the clock gives the animated presentation time to pass before the
    // caller taps anything.
    std::shared_ptr<ImagePickerController> present(ImagePickerSourceType source, bool editing) {
        auto picker = std::make_shared<ImagePickerController>();
        picker->setSourceType(source);
        picker->setAllowsEditing(editing);
        picker->setDelegate(recorder_);
        root_->presentViewController(picker, true);
        platform::EventInjector::advanceClock(1);
        return picker;
    }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> root_;
    // The picker refers to its delegate weakly, so this member is what keeps the recorder alive.
    // Each test gets a new fixture and so starts with empty counts.
    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

TEST_F(ImagePickerTest, TheAlbumsPictureChosenThroughTheCropStepReachesTheDelegateSquare) {
    writeCameraRoll({{40, 30}, {60, 80}});
    present(ImagePickerSourceType::PhotoLibrary, true);
    EXPECT_TRUE(findView("Label", "照片"));
    EXPECT_TRUE(findView("Label", "text=\"2\""));  // the album's count
    ASSERT_TRUE(tapView("Label", "相机胶卷"));
    ASSERT_EQ(2u, countViews("PickerThumbnail"));
    // The crop step's Cancel goes back to the pictures and tells no one.
    ASSERT_TRUE(tapView("PickerThumbnail", "", 1));
    EXPECT_TRUE(findView("Label", "移动和缩放"));
    ASSERT_TRUE(tapView("Button", "取消", 0));
    EXPECT_EQ(2u, countViews("PickerThumbnail"));
    EXPECT_EQ(0, recorder_->cancelled);
    // Back to the albums and in again; the first picture this time.
    ASSERT_TRUE(tapView("Button", "照片"));
    ASSERT_TRUE(tapView("Label", "相机胶卷"));
    ASSERT_TRUE(tapView("PickerThumbnail", "", 0));
    ASSERT_TRUE(tapView("Button", "选取"));
    // The count is asserted before front() is called, which is undefined on an empty vector.
    ASSERT_EQ(1u, recorder_->picked.size());
    const auto& result = recorder_->picked.front();
    ASSERT_TRUE(result.originalImage && result.editedImage);
    EXPECT_EQ(40, result.originalImage->pixelWidth());
    // The 40 by 30 picture gives a square of its short side, 30, with (40 - 30) / 2 = 5 columns
    // cut from each side. The green pixel moves from (20, 15) to (15, 15).
    EXPECT_EQ(30, result.editedImage->pixelWidth());
    EXPECT_EQ(30, result.editedImage->pixelHeight());
    EXPECT_EQ(0xFF00FF00u, result.editedImage->pixelAt(15, 15));  // the middle stays the middle
    EXPECT_FALSE(ImagePickerController::presented());             // nothing more to tap
}

TEST_F(ImagePickerTest, WithoutEditingAPictureIsChosenAtOnceAndAnEmptyAlbumSaysSo) {
    present(ImagePickerSourceType::SavedPhotosAlbum, false);
    EXPECT_TRUE(findView("Label", "无照片或视频"));
    root_->dismissViewController(false);
    // The picture is written between two pickers, so the same source is seen first empty and then
    // with one picture.
    writeCameraRoll({{20, 20}});
    present(ImagePickerSourceType::SavedPhotosAlbum, false);
    ASSERT_TRUE(tapView("PickerThumbnail", ""));
    ASSERT_EQ(1u, recorder_->picked.size());
    EXPECT_EQ(20, recorder_->picked.front().originalImage->pixelWidth());
    EXPECT_FALSE(recorder_->picked.front().editedImage);
}

TEST_F(ImagePickerTest, TheCameraTakesWhatItSeesRetakesAndUsesThePhoto) {
    // Access is granted before the picker is presented, so the camera page opens with the answer
    // already known.
    platform::CameraAuthorization::setStatus(platform::CameraAuthorizationStatus::Authorized);
    present(ImagePickerSourceType::Camera, true);
    auto inject = [](int w, int h) {
        auto image = picture(w, h);
        // The frame starts with no pixels and is filled row by row to w * h values, matching the
        // size it states.
        platform::CameraFrame frame{w, h, {}};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) frame.argb.push_back(image->pixelAt(x, y));
        platform::CaptureDevice::injectFrame(std::move(frame));
        platform::EventInjector::advanceClock(0.1);
    };
    inject(32, 24);
    EXPECT_TRUE(findView("CaptureVideoPreviewView", "32"));
    ASSERT_TRUE(tapView("Button", "拍照"));
    EXPECT_TRUE(findView("Button", "使用照片"));
    ASSERT_TRUE(tapView("Button", "重拍"));
    // The second frame differs in size from the first, so the width of 80 checked below proves
    // that the retaken photo was delivered and not the discarded one of 32.
    inject(80, 60);
    ASSERT_TRUE(tapView("Button", "拍照"));
    ASSERT_TRUE(tapView("Button", "使用照片"));
    ASSERT_EQ(1u, recorder_->picked.size());
    EXPECT_EQ(80, recorder_->picked.front().originalImage->pixelWidth());
    // A camera photo has no crop step to pass: using it finishes at once, with the middle square
    // of 80 by 60 as the edited image.
    EXPECT_EQ(60, recorder_->picked.front().editedImage->pixelWidth());
    EXPECT_TRUE(platform::CaptureSession::runningSessions().empty());  // the camera is off again
}

TEST_F(ImagePickerTest, CancelOnEveryFirstPageTellsTheDelegateOnce) {
    writeCameraRoll({{10, 10}});
    platform::CameraAuthorization::setStatus(platform::CameraAuthorizationStatus::Authorized);
    for (auto source : {ImagePickerSourceType::PhotoLibrary, ImagePickerSourceType::SavedPhotosAlbum,
                        ImagePickerSourceType::Camera}) {
        present(source, true);
        ASSERT_TRUE(tapView("Button", "取消"));
        EXPECT_FALSE(ImagePickerController::presented());
        // A cancelled picker no longer counts as presented even before the root dismisses it, so a
        // second cancel finds nothing and tells no one. The total of three below, one for each
        // source, relies on this.
        EXPECT_FALSE(ImagePickerController::tapCancel());
        root_->dismissViewController(false);
        platform::EventInjector::advanceClock(1);
    }
    EXPECT_EQ(3, recorder_->cancelled);
    EXPECT_TRUE(recorder_->picked.empty());
}

TEST_F(ImagePickerTest, TheCropKeepsTheLargestMiddleSquareAtMost640Pixels) {
    struct Case {
        int width, height, side;
    };
    // The side is the shorter dimension up to 640: 1000 by 800 would give 800 and is held to 640.
    // The 7 by 7 case is already square, with an odd side, and keeps its size.
    for (const Case& c : {Case{400, 300, 300}, Case{300, 400, 300}, Case{1000, 800, 640}, Case{7, 7, 7}}) {
        auto square = ImagePickerController::croppedToSquare(*picture(c.width, c.height));
        ASSERT_TRUE(square);
        EXPECT_EQ(c.side, square->pixelWidth()) << c.width << "x" << c.height;
        EXPECT_EQ(c.side, square->pixelHeight());
    }
}

// The crop step's square holds what the person moved and zoomed under it, never more than
// the picture: a drag past an edge stops at it, and a pinch zooms about the fingers' middle.
// On a 320-point screen the square is 320 points at y 124; a 400 by 300 picture fills it at
// 426.7 by 320 points, so the green middle pixel (200, 150) is the place to look.
TEST_F(ImagePickerTest, TheCropStepMovesAndZoomsThePictureUnderTheSquare) {
    using platform::EventInjector;
    // The fingers start 40 points either side of (160, 284), the middle of the square, since 124 +
    // 320 / 2 = 284. In ten steps each moves out to 40 * scale: for 2 that is 44, 48 and so on to
    // 80. For 0.3 they close to 12 and never cross. Because their middle ends where it began, the
    // picture's middle stays in the square's middle.
    auto pinch = [](double scale) {
        const double x = 160, y = 284;
        const int a = EventInjector::touchDown({x - 40, y}), b = EventInjector::touchDown({x + 40, y});
        for (int step = 1; step <= 10; ++step) {
            const double half = 40 + (40 * scale - 40) * step / 10;
            EventInjector::touchMove(a, {x - half, y});
            EventInjector::touchMove(b, {x + half, y});
        }
        EventInjector::touchesUp({a, b});
    };
    struct Case {
        const char* name;
        std::function<void()> gesture;
        // The side is 300 divided by the zoom. A greenX of -1 skips the colour check: at four
        // times the side is 75, and the square would start at (400 - 75) / 2 = 162.5, so rounding
        // decides where the green pixel falls.
        int side, greenX, greenY;
    };
    const Case cases[] = {
        {"untouched: the middle square", [] {}, 300, 150, 150},
        {"dragged right past the left edge",
         [] {
             // The picture overhangs the square by 53.3 points, or 50 pixels, on each side. A drag
             // of 200 points uses that up and stops with the square at column 0, leaving green at
             // 200.
             EventInjector::pan({100, 284}, {300, 284});
         },
         300, 200, 150},
        {"dragged left past the right edge",
         [] {
             // The opposite limit: the square starts at column 400 - 300 = 100, so green is at 200
             // - 100 = 100.
             EventInjector::pan({300, 284}, {20, 284});
         },
         300, 100, 150},
        {"a drag up meets the bottom edge at once",
         [] {
             // At the smallest zoom the picture is exactly as high as the square, so there is no
             // room to move up or down and the result equals the untouched one.
             EventInjector::pan({160, 400}, {160, 150});
         },
         300, 150, 150},
        {"pinched to twice the size", [&] { pinch(2); }, 150, 75, 75},
        {"pinched apart then dragged up to the bottom",
         [&] {
             // At twice the size the square covers 150 rows, starting at 75. The 300-point drag is
             // worth about 140 pixels, more than the 75 left below, so it stops at row 150, and
             // green, in row 150, becomes row 0.
             pinch(2);
             EventInjector::pan({160, 400}, {160, 100});
         },
         150, 75, 0},
        {"pinched to three times the size", [&] { pinch(3); }, 100, 50, 50},
        {"pinched far past the largest zoom, four times", [&] { pinch(8); }, 75, -1, -1},
        {"pinched together: never smaller than the square", [&] { pinch(0.3); }, 300, 150, 150},
    };
    writeCameraRoll({{400, 300}});
    for (const auto& c : cases) {
        // A new picker for each case means that no zoom or offset carries over from the one
        // before.
        present(ImagePickerSourceType::SavedPhotosAlbum, true);
        ASSERT_TRUE(tapView("PickerThumbnail", ""));
        ASSERT_TRUE(findView("Label", "移动和缩放"));
        c.gesture();
        ASSERT_TRUE(tapView("Button", "选取")) << c.name;
        ASSERT_EQ(1u, recorder_->picked.size()) << c.name;
        const auto edited = recorder_->picked.front().editedImage;
        ASSERT_TRUE(edited) << c.name;
        EXPECT_EQ(c.side, edited->pixelWidth()) << c.name;
        EXPECT_EQ(c.side, edited->pixelHeight()) << c.name;
        if (c.greenX >= 0) EXPECT_EQ(0xFF00FF00u, edited->pixelAt(c.greenX, c.greenY)) << c.name;
        // Emptied so that the next case again expects exactly one result and front() is its own.
        recorder_->picked.clear();
        root_->dismissViewController(false);
        EventInjector::advanceClock(1);
    }
}

// Camera-roll photos show as thumbnails decoded at their tile's size, not whole, while the
// grid is already up; a damaged photo says so when tapped, in the phone's language.
TEST_F(ImagePickerTest, ThumbnailsAreDecodedSmallAndADamagedPhotoSaysSo) {
    const std::string dir = platform::PhotoAlbum::cameraRollDirectory();
    ASSERT_TRUE(platform::Files::createDirectories(dir));
    const auto jpeg = picture(2000, 1500)->jpegData(0.8);
    // Number 3 is left out here and written damaged below; sorted by name it is thumbnail 2. The
    // PNG is upright and the JPEGs lie flat, so both orientations are scaled.
    for (const char* name : {"/IMG_0001.JPG", "/IMG_0002.JPG", "/IMG_0004.PNG"})
        ASSERT_TRUE(std::string(name).ends_with("PNG") ? picture(900, 1200)->writePNG(dir + name)
                                                       : platform::Files::writeFileAtomically(dir + name, jpeg));
    // Its first bytes say JPEG; the rest is cut away.
    ASSERT_TRUE(platform::Files::writeFileAtomically(dir + "/IMG_0003.JPG", jpeg.data(), 200));
    present(ImagePickerSourceType::SavedPhotosAlbum, true);
    ASSERT_EQ(4u, countViews("PickerThumbnail"));
    // The picture a tile shows (the button's own image view shows none).
    auto shownImage = [](size_t i) -> std::shared_ptr<platform::Image> {
        // A tile that is not found is treated as one without subviews, so the result is null both
        // then and while its picture is still being decoded.
        auto tile = findView("PickerThumbnail", "", i);
        for (const auto& sub : tile ? tile->subviews() : std::vector<std::shared_ptr<platform::View>>{})
            if (auto view = std::dynamic_pointer_cast<platform::ImageView>(sub); view && view->image())
                return view->image();
        return nullptr;
    };
    // Thumbnails arrive after the grid is up, so the test waits for them. Tile 2 is left out of
    // the condition because its file cannot be decoded and the wait would not be met.
    ASSERT_TRUE(platform::pumpUntil([&] { return shownImage(0) && shownImage(1) && shownImage(3); }));
    // Tile width in points times the screen's scale gives pixels, the unit of the decoded image.
    const double side = findView("PickerThumbnail", "")->bounds().size.width * platform::Screen::mainScreen().scale();
    for (size_t i : {0, 1, 3}) {
        const auto image = shownImage(i);
        // The shorter side matches the tile, rounded up, so the picture covers it without being
        // enlarged; the longer side of a 2000 by 1500 photo comes out a third longer.
        EXPECT_EQ(static_cast<int>(std::ceil(side)), std::min(image->pixelWidth(), image->pixelHeight())) << i;
    }
    EXPECT_FALSE(shownImage(2));
    ASSERT_TRUE(tapView("PickerThumbnail", "", 2));
    auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ("无法打开这张照片", alerts.front()->title());
    EXPECT_TRUE(recorder_->picked.empty());
    EXPECT_EQ(4u, countViews("PickerThumbnail"));  // the grid stays
    // Closed here so that the alert does not stay up beyond the test.
    alerts.front()->dismissWithClickedButtonIndex(0, false);
}

TEST_F(ImagePickerTest, TextsFollowTheDevicesLanguage) {
    // The other tests find Chinese texts without choosing a language, so English must be set, and
    // before the picker is presented.
    platform::Device::setPreferredLanguages({"en"});
    writeCameraRoll({{10, 10}});
    present(ImagePickerSourceType::PhotoLibrary, true);
    EXPECT_TRUE(findView("Label", "Camera Roll"));
    EXPECT_TRUE(findView("Button", "Cancel"));
    EXPECT_FALSE(findView("", "相机胶卷"));
}

}  // namespace
