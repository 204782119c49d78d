#pragma once
// The code scanner: reads one QR code or bar code with the back camera and hands its text
// to the opener's callback. The camera picture fills a square under a hint, inside a
// framing picture, with a scan line sweeping up and down and a cancel button below. The
// first result stops the camera and the sweep and pops the page; later ones are ignored.
// Without a camera or permission the square stays dark and the page can still be
// cancelled. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/uikit/pages/FennickViewController.h"

namespace platform {
class Button;
class CaptureDevice;
class CaptureDeviceInput;
class CaptureMetadataOutput;
class CaptureSession;
class CaptureVideoPreviewView;
class ImageView;
class Label;
class Timer;
struct MetadataObject;
}  // namespace platform

class ScanRootViewController : public FennickViewController {
public:
    ScanRootViewController() : FennickViewController(PageView::Own) {}
    using Callback = std::function<void(const std::optional<std::string>& text)>;
    static constexpr double kSweepInterval = 0.02;
    static constexpr double kLineTop = 110;

    ~ScanRootViewController() override;
    std::string className() const override { return "ScanRootViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    const std::optional<std::string>& code() const { return code_; }

    // One step of the scan line.
    void animation1();
    void setupCamera();
    // The metadata output's delegate.
    void captureOutputDidOutputMetadataObjects(const std::vector<platform::MetadataObject>& objects);
    // The cancel button.
    void shutDown();

    const std::shared_ptr<platform::CaptureSession>& session() const { return session_; }
    const std::shared_ptr<platform::ImageView>& line() const { return line_; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<platform::CaptureVideoPreviewView>& preview() const { return preview_; }
    bool sweeping() const { return timer_ != nullptr; }
    int num() const { return num_; }

private:
    void stop();

    std::shared_ptr<platform::CaptureDevice> device_;
    std::shared_ptr<platform::CaptureDeviceInput> input_;
    std::shared_ptr<platform::CaptureMetadataOutput> output_;
    std::shared_ptr<platform::CaptureSession> session_;
    std::shared_ptr<platform::CaptureVideoPreviewView> preview_;
    std::shared_ptr<platform::ImageView> line_;
    std::shared_ptr<platform::Button> cancelButton_;
    std::shared_ptr<platform::Label> hintLabel_;
    std::optional<std::string> code_;
    Callback callback_;
    int32_t num_ = 0;
    bool upOrdown_ = false;
    bool finished_ = false;
    std::shared_ptr<platform::Timer> timer_;
};
