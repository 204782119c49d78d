/*
 * Runs a photo picker as one controller whose page is rebuilt for each step: albums, pictures,
 * crop, live camera and the shot just taken. show() switches steps, a build method fills the new
 * page, and its buttons lead to another step or to an end. The picture being considered waits in
 * chosen_, and crop_ holds the person's framing until finishWith() reads it. finishWith() and
 * cancelPicker() share finished_, so the delegate hears of at most one outcome. The static
 * functions let outside code drive the picker that appeared last.
 */
#include "platform/media/picker/ImagePickerController.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/dispatch/Queue.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/SystemTexts.h"
#include "platform/kits/PhotoAlbum.h"
#include "platform/media/Camera.h"
#include "platform/media/picker/CaptureVideoPreviewView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageThumbnail.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "platform/ui/ReviewExemptions.h"

namespace platform {

namespace {
std::atomic<bool> gLibrary{true};
std::atomic<bool> gCamera{true};

// Held weakly, so remembering the picker does not keep it alive after its owner lets it go.
std::weak_ptr<ImagePickerController>& shownPicker() {
    static std::weak_ptr<ImagePickerController> shown;
    return shown;
}

const Color kTint = Color::rgba(0, 0.48, 1);
constexpr double kBarHeight = 64;
constexpr double kCameraBarHeight = 96;
constexpr int kEditedSide = 640;  // the largest edited picture, in pixels

// A picture of the album grid: the picture, aspect-filled into a square that taps.
class PickerThumbnail : public Button {
public:
    explicit PickerThumbnail(const Rect& frame) : Button(frame) {}
    std::string className() const override { return "PickerThumbnail"; }
};

// The button owns the action, and the picker owns the button through its page. Callers therefore
// capture the picker weakly; a strong capture would form a cycle and the picker would never be
// freed.
std::shared_ptr<Button> textButton(const Rect& frame, const std::string& title, const Color& color,
                                   std::function<void()> action) {
    auto button = std::make_shared<Button>(frame);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(color, ControlState::Normal);
    button->addAction([action = std::move(action)](Control&, const Event*) { action(); }, ControlEvents::TouchUpInside);
    return button;
}

std::shared_ptr<Label> label(const Rect& frame, const std::string& text, const Color& color, const Font& font) {
    auto l = std::make_shared<Label>(frame);
    l->setText(text);
    l->setTextColor(color);
    l->setFont(font);
    return l;
}

// The crop step's picture under the square: one finger moves it, two zoom it about the
// point between them (up to four times the size that fills the square), and it always
// covers the square. What the square holds is the edited picture.
class PickerCropArea : public View {
public:
    // Leaves picture_ null, which place() dereferences, so an area has to come from make().
    PickerCropArea(const Rect& frame, std::shared_ptr<Image> image, const Rect& square)
        : View(frame), image_(std::move(image)), square_(square) {}
    static std::shared_ptr<PickerCropArea> make(const Rect& frame, std::shared_ptr<Image> image, const Rect& square) {
        auto area = std::make_shared<PickerCropArea>(frame, std::move(image), square);
        const double w = area->image_->pixelWidth(), h = area->image_->pixelHeight();
        // The larger ratio makes the shorter side fill the square and the longer one overflow. An
        // 800x600 picture in a 320-point square has ratios 0.4 and 0.533; 0.533 wins and the
        // picture is drawn about 426.7 by 320 points.
        area->fill_ = w > 0 && h > 0 ? std::max(square.size.width / w, square.size.height / h) : 1;
        auto picture = std::make_shared<ImageView>(area->image_);
        picture->setContentMode(ContentMode::ScaleToFill);
        // Touches have to land on the area itself, which does the moving and zooming.
        picture->setUserInteractionEnabled(false);
        ReviewExemptions::exempt(picture, kReviewBounds,
                                 "the picture under the crop square is moved and zoomed past the screen's edges");
        area->addSubview(picture);
        area->picture_ = picture;
        // origin_ is the picture's top left corner in the area's coordinates. For the 426.7-point
        // width over a square from 0 to 320, centring puts it at 160 - 213.3 = -53.3.
        area->origin_ = {square.midX() - w * area->fill_ / 2, square.midY() - h * area->fill_ / 2};
        area->place();
        return area;
    }
    std::string className() const override { return "PickerCropArea"; }

    // The square's part of the picture, in its pixels.
    std::shared_ptr<Image> cropped() const {
        // Points on screen for one picture pixel; dividing by it turns the square's place into
        // pixels. In the 800x600 example at zoom 1 the side is 320 / 0.533 = 600 and x is 53.3 /
        // 0.533 = 100, the middle square. At zoom 2 the side is 300.
        const double scale = fill_ * zoom_;
        const int w = image_->pixelWidth(), h = image_->pixelHeight();
        // The clamps here and below absorb rounding, so the square taken does not reach a pixel
        // past the picture's edge.
        const int side = std::clamp(static_cast<int>(std::lround(square_.size.width / scale)), 1, std::min(w, h));
        const int x = std::clamp(static_cast<int>(std::lround((square_.origin.x - origin_.x) / scale)), 0, w - side);
        const int y = std::clamp(static_cast<int>(std::lround((square_.origin.y - origin_.y) / scale)), 0, h - side);
        return image_->croppedToPixels(x, y, side, side);
    }

    void touchesBegan(const TouchList& touches, const Event&) override {
        // Each finger is stored with its last handled position, in the order of landing. The first
        // two steer a pinch; further ones are tracked but have no effect until an earlier one
        // lifts.
        for (const auto& t : touches) fingers_.emplace_back(t, t->locationInView(this));
    }
    void touchesMoved(const TouchList&, const Event&) override {
        if (fingers_.empty()) return;
        std::vector<Point> now;
        // Positions are read afresh for the tracked fingers, not just for the touches passed in,
        // because a pinch needs both ends even when one finger rests.
        for (const auto& f : fingers_) now.push_back(f.first->locationInView(this));
        if (fingers_.size() >= 2) {
            const Point a0 = fingers_[0].second, b0 = fingers_[1].second, a1 = now[0], b1 = now[1];
            const double before = std::hypot(a0.x - b0.x, a0.y - b0.y);
            const double after = std::hypot(a1.x - b1.x, a1.y - b1.y);
            const Point mid0{(a0.x + b0.x) / 2, (a0.y + b0.y) / 2}, mid1{(a1.x + b1.x) / 2, (a1.y + b1.y) / 2};
            // The picture first follows the midpoint, so two fingers moving in parallel drag it;
            // the zoom is then applied about the new midpoint.
            origin_.x += mid1.x - mid0.x;
            origin_.y += mid1.y - mid0.y;
            // Fingers a point or less apart give no usable ratio, and a zero distance would divide
            // by zero. Such a move only drags.
            if (before > 1 && after > 1) {
                const double zoom = std::clamp(zoom_ * after / before, 1.0, kMaxZoom);
                const double ratio = zoom / zoom_;
                // Scaling the distance from the midpoint to the corner keeps the picture point
                // under the fingers still. With the midpoint at 160, the corner at -53.3 and zoom
                // going from 1 to 2, the corner moves to 160 - 213.3 * 2 = -266.7. The ratio comes
                // from the clamped zoom, so pinching on past a limit does not make the picture
                // creep.
                origin_ = {mid1.x - (mid1.x - origin_.x) * ratio, mid1.y - (mid1.y - origin_.y) * ratio};
                zoom_ = zoom;
            }
        } else {
            origin_.x += now[0].x - fingers_[0].second.x;
            origin_.y += now[0].y - fingers_[0].second.y;
        }
        // Stored for idle fingers as well. When one lifts and another takes its place in the list,
        // the next move starts from a recent position and the picture does not jump.
        for (size_t i = 0; i < fingers_.size(); ++i) fingers_[i].second = now[i];
        // The steps above may have pulled an edge into the square; place() pushes it back and
        // moves the view.
        place();
    }
    void touchesEnded(const TouchList& touches, const Event&) override { lift(touches); }
    void touchesCancelled(const TouchList& touches, const Event&) override { lift(touches); }

private:
    static constexpr double kMaxZoom = 4;
    void lift(const TouchList& touches) {
        // Touches are matched by identity, and the remaining fingers keep their order, so lifting
        // one of two turns the pinch into a drag by the other.
        std::erase_if(fingers_, [&](const auto& f) {
            return std::find(touches.begin(), touches.end(), f.first) != touches.end();
        });
    }
    // Keeps the square covered: the picture's edges never come inside it.
    void place() {
        // The corner may lie anywhere from the square's far edge less the picture's size up to its
        // near edge. For a width of 426.7 over a square from 0 to 320 that is -106.7 to 0.
        const double w = image_->pixelWidth() * fill_ * zoom_, h = image_->pixelHeight() * fill_ * zoom_;
        // The lowest place may lie a rounding above the highest when the picture just fits.
        auto within = [](double v, double low, double high) { return std::min(std::max(v, low), high); };
        // std::clamp requires its low bound not to exceed its high one, which rounding can break
        // here; min over max is defined either way and lets the high bound win.
        origin_.x = within(origin_.x, square_.origin.x + square_.size.width - w, square_.origin.x);
        origin_.y = within(origin_.y, square_.origin.y + square_.size.height - h, square_.origin.y);
        picture_->setFrame({origin_.x, origin_.y, w, h});
    }
    std::shared_ptr<Image> image_;
    Rect square_;
    double fill_ = 1;  // points a pixel when the picture just fills the square
    double zoom_ = 1;
    Point origin_;
    std::shared_ptr<ImageView> picture_;
    std::vector<std::pair<std::shared_ptr<Touch>, Point>> fingers_;
};

// The picture under the square, with what lies outside the square dimmed.
std::shared_ptr<PickerCropArea> addCropSquare(View& page, const std::shared_ptr<Image>& image, const Rect& square) {
    // The area spans the whole page, so a drag may start outside the square as well.
    auto area = PickerCropArea::make(page.bounds(), image, square);
    page.addSubview(area);
    const Rect bounds = page.bounds();
    // Two strips, above and below, are enough because both callers pass a square as wide as the
    // page. They and the frame line lie over the area and take no touches, so that the fingers
    // reach it.
    for (const Rect& r : {Rect{0, 0, bounds.size.width, square.origin.y},
                          Rect{0, square.origin.y + square.size.height, bounds.size.width,
                               bounds.size.height - square.origin.y - square.size.height}}) {
        auto dim = std::make_shared<View>(r);
        dim->setBackgroundColor(Color::rgba(0, 0, 0, 0.6));
        dim->setUserInteractionEnabled(false);
        page.addSubview(dim);
    }
    auto frameLine = std::make_shared<View>(square);
    frameLine->setBackgroundColor(Color::clearColor());
    frameLine->setBorderColor(Color::white(1, 0.8));
    frameLine->setBorderWidth(1);
    frameLine->setUserInteractionEnabled(false);
    page.addSubview(frameLine);
    return area;
}
}  // namespace

// Covers a picker that is released without a choice or a cancel; after either of those the session
// is already gone and nothing happens.
ImagePickerController::~ImagePickerController() { stopCamera(); }

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source) {
    // The photo library and the saved photos album share one flag, so switching either off
    // switches off both.
    return source == ImagePickerSourceType::Camera ? gCamera.load() : gLibrary.load();
}

void ImagePickerController::loadView() {
    const Rect screen = Screen::mainScreen().bounds();
    auto root = std::make_shared<View>(Rect{0, 0, screen.size.width, screen.size.height});
    root->setBackgroundColor(Color::whiteColor());
    // Has to come before show(), which puts its page into view().
    setView(root);
    switch (source_) {
    case ImagePickerSourceType::Camera: show(Step::Camera); break;
    case ImagePickerSourceType::SavedPhotosAlbum: show(Step::Pictures); break;
    case ImagePickerSourceType::PhotoLibrary: show(Step::Albums); break;
    }
}

void ImagePickerController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The latest picker to appear replaces the one remembered before. presented() reads this.
    shownPicker() = std::static_pointer_cast<ImagePickerController>(shared_from_this());
}

void ImagePickerController::show(Step step) {
    // Set before the page is built, because buildCamera() serves two steps and tells them apart by
    // step_.
    step_ = step;
    // An area left from an earlier page must not supply the crop for a picture chosen later.
    crop_.reset();
    // The session stays up from the live camera to the shot, so that Retake returns to a running
    // picture. Moving to any other step ends it.
    if (step != Step::Camera && step != Step::Shot) stopCamera();
    auto root = view();
    if (page_) page_->removeFromSuperview();
    page_ = std::make_shared<View>(root->bounds());
    const bool dark = step == Step::Crop || step == Step::Camera || step == Step::Shot;
    page_->setBackgroundColor(dark ? Color::blackColor() : Color::whiteColor());
    root->addSubview(page_);
    switch (step) {
    case Step::Albums: buildAlbums(*page_); break;
    case Step::Pictures: buildPictures(*page_); break;
    case Step::Crop: buildCrop(*page_); break;
    case Step::Camera:
    case Step::Shot: buildCamera(*page_); break;
    }
}

std::shared_ptr<View> ImagePickerController::bar(const std::string& title, bool back, bool dark) {
    const double width = view()->bounds().size.width;
    auto top = std::make_shared<View>(Rect{0, 0, width, kBarHeight});
    top->setBackgroundColor(dark ? Color::blackColor() : Color::white(0.97));
    // Leaves 80 points on each side for the buttons: on a 320-point width the heading runs from 80
    // to 240 and Cancel from 240 to 320.
    auto heading = label({80, 20, width - 160, 44}, title, dark ? Color::whiteColor() : Color::blackColor(),
                         Font::boldSystemFont(17));
    heading->setTextAlignment(TextAlignment::Center);
    top->addSubview(heading);
    std::weak_ptr<ImagePickerController> weak = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    // A picker opened on the saved photos album starts at the pictures and has no album list to go
    // back to, so it gets no back button even when asked for one.
    if (back && source_ == ImagePickerSourceType::PhotoLibrary)
        top->addSubview(textButton({0, 20, 80, 44}, "‹ " + systemSays("Photos", "照片"), kTint, [weak] {
            if (auto self = weak.lock()) self->show(Step::Albums);
        }));
    top->addSubview(textButton({width - 80, 20, 80, 44}, systemSays("Cancel", "取消"), kTint, [weak] {
        if (auto self = weak.lock()) self->cancelPicker();
    }));
    if (!dark) {
        auto line = std::make_shared<View>(Rect{0, kBarHeight - 0.5, width, 0.5});
        line->setBackgroundColor(Color::white(0.8));
        top->addSubview(line);
    }
    return top;
}

void ImagePickerController::buildAlbums(View& page) {
    const double width = page.bounds().size.width;
    page.addSubview(bar(systemSays("Photos", "照片"), false, false));
    const auto files = PhotoAlbum::cameraRollFiles();
    std::weak_ptr<ImagePickerController> weak = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    // The whole row is one button without a title. The views laid over it are closed to touches,
    // since otherwise a tap on the cover or a label would not reach the row.
    auto row = textButton({0, kBarHeight, width, 88}, "", Color::blackColor(), [weak] {
        if (auto self = weak.lock()) self->show(Step::Pictures);
    });
    // The last file is the newest, the order buildPictures() also relies on. An empty camera roll
    // leaves the grey background as the cover.
    auto cover = std::make_shared<ImageView>(files.empty() ? nullptr : Image::imageWithContentsOfFile(files.back()));
    cover->setFrame({10, 8, 72, 72});
    cover->setContentMode(ContentMode::ScaleAspectFill);
    cover->setClipsToBounds(true);
    ReviewExemptions::exempt(cover, kReviewBounds,
                             "the album's 72-point cover fills its square, cropping the photo's sides");
    cover->setBackgroundColor(Color::white(0.9));
    cover->setUserInteractionEnabled(false);
    row->addSubview(cover);
    auto name = label({96, 22, width - 140, 22}, systemSays("Camera Roll", "相机胶卷"), Color::blackColor(),
                      Font::systemFont(17));
    name->setUserInteractionEnabled(false);
    row->addSubview(name);
    auto count =
        label({96, 46, width - 140, 20}, std::to_string(files.size()), Color::grayColor(), Font::systemFont(14));
    count->setUserInteractionEnabled(false);
    row->addSubview(count);
    auto chevron = label({width - 30, 34, 20, 20}, "›", Color::white(0.45), Font::systemFont(20));
    chevron->setUserInteractionEnabled(false);
    row->addSubview(chevron);
    page.addSubview(row);
}

void ImagePickerController::buildPictures(View& page) {
    const Rect bounds = page.bounds();
    const double width = bounds.size.width;
    page.addSubview(bar(systemSays("Camera Roll", "相机胶卷"), true, false));
    auto grid = std::make_shared<ScrollView>(Rect{0, kBarHeight, width, bounds.size.height - kBarHeight});
    page.addSubview(grid);
    const auto files = PhotoAlbum::cameraRollFiles();
    if (files.empty()) {
        auto none = label({20, 120, width - 40, 30}, systemSays("No Photos or Videos", "无照片或视频"),
                          Color::grayColor(), Font::boldSystemFont(20));
        none->setTextAlignment(TextAlignment::Center);
        grid->addSubview(none);
        // Leaves before the grid is measured and before any decoding is queued.
        return;
    }
    constexpr int kColumns = 4;
    constexpr double kGap = 2;
    // Four columns have five gaps, counting both edges: a width of 320 gives (320 - 10) / 4 =
    // 77.5.
    const double side = (width - (kColumns + 1) * kGap) / kColumns;
    std::weak_ptr<ImagePickerController> weak = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    double bottom = 0;
    // Weak, because the background job below holds a copy of this list and must not keep a closed
    // grid alive.
    std::vector<std::weak_ptr<ImageView>> pictures;
    for (size_t i = 0; i < files.size(); ++i) {
        // Remainder and quotient give column and row. With a side of 77.5, picture 5 is in column
        // 1 of row 1, at 2 + 79.5 = 81.5 both ways.
        const double x = kGap + static_cast<double>(i % kColumns) * (side + kGap);
        const double y = kGap + static_cast<double>(i / kColumns) * (side + kGap);
        auto cell = std::make_shared<PickerThumbnail>(Rect{x, y, side, side});
        // Starts without an image, so the grid appears at once with grey tiles that fill in later.
        auto picture = std::make_shared<ImageView>(nullptr);
        picture->setBackgroundColor(Color::white(0.9));
        pictures.push_back(picture);
        picture->setFrame({0, 0, side, side});
        picture->setContentMode(ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        picture->setUserInteractionEnabled(false);
        ReviewExemptions::exempt(picture, kReviewBounds, "a thumbnail fills its square, cropping the photo's sides");
        cell->addSubview(picture);
        // Copied into the action, since the file list is gone by the time of a tap.
        const std::string path = files[i];
        cell->addAction(
            [weak, path](Control&, const Event*) {
                if (auto self = weak.lock()) self->choosePicture(path);
            },
            ControlEvents::TouchUpInside);
        grid->addSubview(cell);
        // After the loop this is the lower edge of the last row plus its gap. Ten pictures with a
        // side of 77.5 make three rows: 2 + 159 + 77.5 + 2 = 240.5, so the content is 290.5 high
        // with the count below.
        bottom = y + side + kGap;
    }
    auto count = label({0, bottom + 10, width, 30}, std::to_string(files.size()) + systemSays(" Photos", " 张照片"),
                       Color::grayColor(), Font::systemFont(15));
    count->setTextAlignment(TextAlignment::Center);
    grid->addSubview(count);
    grid->setContentSize({width, bottom + 50});
    // The newest pictures (at the bottom) show first, as the phone's album opens.
    grid->setContentOffset({0, std::max(0.0, bottom + 50 - grid->bounds().size.height)});
    // The thumbnails are decoded at their own size away from the main thread, newest first,
    // each shown as it comes; the grid takes taps meanwhile.
    const int pixels = static_cast<int>(std::ceil(side * Screen::mainScreen().scale()));
    // The job works on its own copies of the paths and weak pointers and does not touch the
    // picker, which may be freed while it runs.
    Queue::global(Queue::Priority::Low)->async([files, pictures, pixels] {
        // The test comes before the decrement, so the loop visits the last index down to 0 and
        // ends without using a wrapped unsigned value.
        for (size_t i = files.size(); i-- > 0;) {
            // Only asks whether the view is gone. Locking it here could make this worker its last
            // owner and destroy a view off the main thread.
            if (pictures[i].expired()) continue;  // the grid has gone
            auto thumbnail = thumbnailOfFile(files[i], pixels);
            if (!thumbnail) continue;  // an unreadable picture keeps its grey tile
            runOnMain([picture = pictures[i], thumbnail] {
                if (auto view = picture.lock()) view->setImage(thumbnail);
            });
        }
    });
}

void ImagePickerController::buildCrop(View& page) {
    const Rect bounds = page.bounds();
    const double width = bounds.size.width;
    // As wide as the page and centred in height: on 320x568 it starts at (568 - 320) / 2 = 124.
    // Rounding keeps its edge on a whole point.
    const Rect square{0, std::round((bounds.size.height - width) / 2), width, width};
    // Reads chosen_, which choosePicture() sets before it switches to this step.
    crop_ = addCropSquare(page, chosen_, square);
    auto heading = label({0, 30, width, 30}, systemSays("Move and Scale", "移动和缩放"), Color::whiteColor(),
                         Font::systemFont(17));
    heading->setTextAlignment(TextAlignment::Center);
    page.addSubview(heading);
    std::weak_ptr<ImagePickerController> weak = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    const double y = bounds.size.height - 60;
    // Cancel goes back to the pictures; Choose finishes with the square.
    page.addSubview(textButton({10, y, 90, 44}, systemSays("Cancel", "取消"), Color::whiteColor(), [weak] {
        if (auto self = weak.lock()) self->show(Step::Pictures);
    }));
    page.addSubview(textButton({width - 100, y, 90, 44}, systemSays("Choose", "选取"), Color::whiteColor(), [weak] {
        if (auto self = weak.lock()) self->usePicture();
    }));
}

void ImagePickerController::buildCamera(View& page) {
    const Rect bounds = page.bounds();
    const double width = bounds.size.width;
    // What remains between 44 points at the top and the button bar: 428 points on a 568-point
    // page.
    const Rect area{0, 44, width, bounds.size.height - 44 - kCameraBarHeight};
    std::weak_ptr<ImagePickerController> weak = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    // Centres the 44-point buttons in the 96-point bar, 26 points below its top: 568 - 96 + 26 =
    // 498.
    const double y = bounds.size.height - kCameraBarHeight + (kCameraBarHeight - 44) / 2;
    if (step_ == Step::Camera) {
        // Coming back through Retake finds the session still running and only needs a new preview.
        if (!session_) {
            session_ = std::make_shared<CaptureSession>();
            // Without a camera or permission there is no input. The session still starts, but it
            // has no frame, so the preview stays black and the shutter yields a black picture.
            if (auto input = CaptureDeviceInput::make(CaptureDevice::defaultVideoDevice())) session_->addInput(input);
            session_->startRunning();
        }
        page.addSubview(CaptureVideoPreviewView::make(session_, area));
        page.addSubview(textButton({10, y, 80, 44}, systemSays("Cancel", "取消"), Color::whiteColor(), [weak] {
            if (auto self = weak.lock()) self->cancelPicker();
        }));
        auto shutter = textButton({(width - 66) / 2, bounds.size.height - kCameraBarHeight + 15, 66, 66},
                                  systemSays("Take Photo", "拍照"), Color::blackColor(), [weak] {
                                      if (auto self = weak.lock()) self->takePicture();
                                  });
        shutter->setBackgroundColor(Color::whiteColor());
        // Half of the button's 66 points, which makes it a circle.
        shutter->setCornerRadius(33);
        shutter->setClipsToBounds(true);
        shutter->titleLabel()->setFont(Font::systemFont(13));
        page.addSubview(shutter);
        return;
    }
    if (allowsEditing_) {
        // Centred in the area above the bar rather than in the page: 44 + (428 - 320) / 2 = 98 on
        // a 568-point page.
        const Rect square{0, area.origin.y + std::round((area.size.height - width) / 2), width, width};
        crop_ = addCropSquare(page, chosen_, square);
    } else {
        auto still = std::make_shared<ImageView>(chosen_);
        still->setFrame(area);
        still->setContentMode(ContentMode::ScaleAspectFit);
        page.addSubview(still);
    }
    // Added after the picture, whose zoomed edges and dimmed strips would otherwise cover the bar.
    // The buttons follow, so that they lie on top of it.
    auto strip = std::make_shared<View>(Rect{0, bounds.size.height - kCameraBarHeight, width, kCameraBarHeight});
    strip->setBackgroundColor(Color::rgba(0, 0, 0, 0.8));
    page.addSubview(strip);
    page.addSubview(textButton({10, y, 90, 44}, systemSays("Retake", "重拍"), Color::whiteColor(), [weak] {
        if (auto self = weak.lock()) self->show(Step::Camera);
    }));
    page.addSubview(
        textButton({width - 110, y, 100, 44}, systemSays("Use Photo", "使用照片"), Color::whiteColor(), [weak] {
            if (auto self = weak.lock()) self->usePicture();
        }));
}

void ImagePickerController::choosePicture(const std::string& path) {
    auto image = Image::imageWithContentsOfFile(path);
    if (!image) {
        // A damaged file, or one that is no picture any more: the person is told, and the
        // grid stays.
        auto alert = std::make_shared<AlertView>(Localization::localizedString("The photo cannot be opened"),
                                                 Localization::localizedString("The file may be damaged."),
                                                 std::weak_ptr<AlertViewDelegate>(),
                                                 Localization::localizedString("OK"), std::vector<std::string>{});
        alert->show();
        return;
    }
    // Without editing there is nothing to frame, so the tap on the thumbnail finishes the picker.
    if (!allowsEditing_) {
        finishWith(image);
        return;
    }
    // Must precede show(), whose crop page is built from it. It also lets finishWith() recognise
    // the picture that the crop area belongs to.
    chosen_ = image;
    show(Step::Crop);
}

void ImagePickerController::takePicture() {
    auto frame = session_ ? session_->currentFrame() : nullptr;
    // Without a picture in front of it the camera sees darkness.
    chosen_ = frame && frame->width > 0 && frame->height > 0
                  ? Image::fromPixels(frame->argb, frame->width, frame->height)
                  : Image::fromPixels(std::vector<uint32_t>(640 * 480, 0xFF000000u), 640, 480);
    if (!chosen_) return;
    show(Step::Shot);
}

void ImagePickerController::usePicture() {
    if (chosen_) finishWith(chosen_);
}

std::shared_ptr<Image> ImagePickerController::croppedToSquare(const Image& image) {
    // The centred square with the shorter side: 1000x800 gives a side of 800 taken from x = 100, y
    // = 0, then reduced to 640. Smaller squares are not enlarged.
    const int side = std::min(image.pixelWidth(), image.pixelHeight());
    if (side <= 0) return nullptr;
    auto square = image.croppedToPixels((image.pixelWidth() - side) / 2, (image.pixelHeight() - side) / 2, side, side);
    if (square && side > kEditedSide) square = square->scaledToPixels(kEditedSide, kEditedSide);
    return square;
}

void ImagePickerController::finishWith(const std::shared_ptr<Image>& image) {
    // A second tap, or an outside pick after a cancel, ends here, so the delegate is not called
    // twice.
    if (finished_) return;
    finished_ = true;
    stopCamera();
    // The square the person placed, or the middle one when the picture came without the
    // crop step.
    std::shared_ptr<Image> edited;
    if (allowsEditing_) {
        auto area = std::dynamic_pointer_cast<PickerCropArea>(crop_);
        // The crop area counts only for the picture it was showing. pickImageFile() can pass
        // another one while the crop page is open, and the person's framing would not fit that.
        edited = area && image == chosen_ ? area->cropped() : croppedToSquare(*image);
        // A square placed by hand comes at the picture's own resolution and may exceed the limit;
        // croppedToSquare() has already applied it.
        if (edited && edited->pixelWidth() > kEditedSide) edited = edited->scaledToPixels(kEditedSide, kEditedSide);
    }
    ImagePickerResult result{image, edited};
    // The delegate may drop the last other reference to the picker; this one keeps it alive until
    // the call returns.
    auto keep = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    if (auto d = delegate()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, result);
}

void ImagePickerController::cancelPicker() {
    if (finished_) return;
    finished_ = true;
    stopCamera();
    auto keep = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    if (auto d = delegate()) d->imagePickerControllerDidCancel(*this);
}

void ImagePickerController::stopCamera() {
    if (!session_) return;
    // Cleared before the stop, so the preview gets no further notices from a session on its way
    // out.
    session_->setFrameObserver(nullptr);
    session_->stopRunning();
    // Being null marks the camera as off: repeated calls return early, and the next camera page
    // makes a new session.
    session_.reset();
}

void ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType source, bool available) {
    (source == ImagePickerSourceType::Camera ? gCamera : gLibrary) = available;
}

std::shared_ptr<ImagePickerController> ImagePickerController::presented() {
    auto picker = shownPicker().lock();
    // A remembered picker may still be alive after it was dismissed, or have already given its
    // outcome. Neither counts as presented.
    if (picker && (!picker->presentingViewController() || picker->finished_)) return nullptr;
    return picker;
}

bool ImagePickerController::pickImageFile(const std::string& path) {
    auto picker = presented();
    if (!picker) return false;
    auto image = Image::imageWithContentsOfFile(path);
    // An unreadable file leaves the picker open and shows no alert, unlike a tap in the grid; the
    // caller learns of it from the result.
    if (!image) return false;
    // Goes past the crop step even when editing is allowed, in which case the edited picture is
    // the middle square.
    picker->finishWith(image);
    return true;
}

bool ImagePickerController::tapCancel() {
    auto picker = presented();
    if (!picker) return false;
    picker->cancelPicker();
    return true;
}

void ImagePickerController::resetForTesting() {
    gLibrary = true;
    gCamera = true;
    // Forgets the picker without closing it; presented() returns null until one appears again.
    shownPicker().reset();
}

}  // namespace platform
