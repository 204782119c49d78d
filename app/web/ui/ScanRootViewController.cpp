/*
 * Runs a one-shot scan. The view and the sweep timer are built once, while the camera is set up
 * again on each appearance until finished_ is set, either by the first metadata delivery or by the
 * cancel button. Both ways call stop() and pop the page, but only a delivery reaches the opener's
 * callback. The camera results are delivered on the main queue, so finished_ needs no lock.
 */
#include "app/web/ui/ScanRootViewController.h"

#include "app/uikit/AppContext.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/Timer.h"
#include "platform/media/Camera.h"
#include "platform/media/picker/CaptureVideoPreviewView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"

using platform::Rect;

ScanRootViewController::~ScanRootViewController() {
    if (timer_) timer_->invalidate();
    if (session_) session_->stopRunning();
}

void ScanRootViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(platform::Color::grayColor());

    cancelButton_ = std::make_shared<platform::Button>(Rect(100, 380, 120, 40), platform::ButtonType::System);
    cancelButton_->setTitle(std::string("取消"), platform::ControlState::Normal);
    cancelButton_->setTitleColor(platform::Color::fromRGB(0x007AFF), platform::ControlState::Normal);
    cancelButton_->setBackgroundColor(platform::Color::whiteColor());
    cancelButton_->setCornerRadius(8);
    // The page owns the button, so a strong capture would keep both alive for good. Locking inside
    // the action holds the page while shutDown() pops it.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    cancelButton_->addAction(
        [this, weak](platform::Control&, const platform::Event*) {
            if (auto keep = weak.lock()) shutDown();
        },
        platform::ControlEvents::TouchUpInside);
    root->addSubview(cancelButton_);
    platform::ReviewExemptions::exempt(cancelButton_, platform::kReviewCovered,
                                       "the design's 300-point framing picture at y 90 reaches over the top of the "
                                       "cancel button at y 380; its lower edge there is clear");

    hintLabel_ = std::make_shared<platform::Label>(Rect(15, 30, 290, 50));
    hintLabel_->setText(std::string("将二维码/条形码置于矩形方框内"));
    hintLabel_->setTextColor(platform::Color::whiteColor());
    hintLabel_->setBackgroundColor(platform::Color::clearColor());
    hintLabel_->setNumberOfLines(2);
    root->addSubview(hintLabel_);

    auto framing = std::make_shared<platform::ImageView>(Rect(10, 90, 300, 300));
    framing->setImage(platform::Image::imageNamed("pick_bg@2x.png"));
    root->addSubview(framing);

    num_ = 0;
    upOrdown_ = false;
    line_ = std::make_shared<platform::ImageView>(Rect(50, kLineTop, 220, 2));
    line_->setImage(platform::Image::imageNamed("line@2x.png"));
    root->addSubview(line_);

    std::weak_ptr<platform::Responder> weakSelf = weak_from_this();
    // The timer repeats until it is invalidated, so it holds the page weakly, and stop() or the
    // destructor ends it.
    timer_ = platform::Timer::scheduled(platform::Duration(kSweepInterval), true, [this, weakSelf](platform::Timer&) {
        if (auto keep = weakSelf.lock()) animation1();
    });
}

void ScanRootViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Once a result or a cancel has ended the scan, appearing again must not restart the camera.
    if (!finished_) setupCamera();
}

// A page merely covered by another one is still on the stack and keeps its camera and sweep; only
// a popped page is stopped here.
void ScanRootViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Gone from the navigation stack: nothing runs on.
    if (!navigationController()) stop();
}

void ScanRootViewController::animation1() {
    if (!upOrdown_) {
        ++num_;
        if (2 * num_ == 280) upOrdown_ = true;
    } else {
        --num_;
        if (num_ == 0) upOrdown_ = false;
    }
    auto frame = line_->frame();
    frame.origin.y = kLineTop + 2 * num_;
    line_->setFrame(frame);
}

void ScanRootViewController::setupCamera() {
    // When the page appears again, the earlier session and its preview are still there; without
    // this the old session would run on and previews would pile up.
    if (session_) session_->stopRunning();
    if (preview_) preview_->removeFromSuperview();
    device_ = platform::CaptureDevice::defaultVideoDevice();
    input_ = platform::CaptureDeviceInput::make(device_);
    output_ = std::make_shared<platform::CaptureMetadataOutput>();
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    output_->setMetadataObjectsDelegate(
        [this, weak](const std::vector<platform::MetadataObject>& objects) {
            if (auto keep = weak.lock()) captureOutputDidOutputMetadataObjects(objects);
        },
        platform::Queue::main());
    session_ = std::make_shared<platform::CaptureSession>();
    session_->setSessionPreset(platform::CaptureSession::kPresetHigh);
    if (session_->canAddInput(input_)) session_->addInput(input_);
    session_->addOutput(output_);
    output_->setMetadataObjectTypes(platform::CaptureMetadataOutput::availableMetadataObjectTypes());
    preview_ = platform::CaptureVideoPreviewView::make(session_, Rect(20, 100, 280, 280));
    // Index 0 puts the picture behind the hint, the framing picture, the line and the button,
    // which viewDidLoad() has already added.
    view()->insertSubviewAtIndex(preview_, 0);
    session_->startRunning();
}

void ScanRootViewController::captureOutputDidOutputMetadataObjects(
    const std::vector<platform::MetadataObject>& objects) {
    if (finished_) return;
    finished_ = true;
    std::optional<std::string> text;
    // Only the first object of a delivery counts. A delivery without objects leaves the text
    // unset, and the callback then receives no value.
    if (!objects.empty()) text = objects.front().stringValue;
    code_ = text;
    stop();
    // The pop may drop the navigation's reference to this page, and members are still used after
    // it.
    auto keep = shared_from_this();
    if (auto navigation = navigationController()) navigation->popViewController(true);
    if (callback_) {
        // Moving the callback out first makes it run at most once and leaves the member free while
        // the opener's code runs. The reset is needed because a moved-from std::function has no
        // specified content.
        auto callback = std::move(callback_);
        callback_ = nullptr;
        callback(text);
    }
}

// Clearing the callback means that the opener hears nothing about a cancelled scan.
void ScanRootViewController::shutDown() {
    finished_ = true;
    stop();
    callback_ = nullptr;
    if (auto navigation = AppContext::get().navigationController()) navigation->popViewController(true);
}

// May run more than once: after a result it is called from the delegate and again when the popped
// page disappears. The timer is cleared because sweeping() reads it.
void ScanRootViewController::stop() {
    if (session_) session_->stopRunning();
    if (timer_) {
        timer_->invalidate();
        timer_ = nullptr;
    }
}
