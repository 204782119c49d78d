#pragma once
// The simulated phone's camera: the back camera (present or absent, a device setting), its
// input into a capture session, and a metadata output that reads codes in the picture.
// Frames are pictures the device side injects; each running session shows the newest and
// hands it to its output, which decodes it on a worker and reports the codes found on the
// delegate's queue. A session stopped meanwhile drops the result.
//
//   auto device = platform::CaptureDevice::defaultVideoDevice();   // null without a camera
//   auto input = platform::CaptureDeviceInput::make(device);        // null without permission
//   auto session = std::make_shared<platform::CaptureSession>();
//   session->addInput(input); session->addOutput(output); session->startRunning();
//
// Sessions and outputs are used on the main thread; injecting frames is safe from any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Queue;

// The code types an output can look for.
enum class MetadataObjectType {
    QR,
    EAN13,
    EAN8,
    Code128,
    UPCE,
    Code39,
    Code39Mod43,
    Code93,
    PDF417,
    Aztec,
    DataMatrix,
    ITF14,
    Interleaved2of5,
};

struct MetadataObject {
    MetadataObjectType type = MetadataObjectType::QR;
    std::optional<std::string> stringValue;
};

// A picture from the camera: premultiplied 0xAARRGGBB pixels, row by row.
struct CameraFrame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

// Finds the codes of the given types in a frame (any thread).
class CodeReader {
public:
    static std::vector<MetadataObject> read(const CameraFrame& frame, const std::vector<MetadataObjectType>& types);
};

// Device side: a frame showing one code drawn by the code library's writer, black on
// white, centred; `format` is the library's name of the symbology ("QRCode", "EAN13",
// "Codabar", ...). An empty frame when the writer refuses the text.
class CodeWriter {
public:
    static CameraFrame frameWithCode(const std::string& format, const std::string& text, int width = 640,
                                     int height = 480);
};

class CaptureDevice {
public:
    // The back camera; null when the device has none.
    static std::shared_ptr<CaptureDevice> defaultVideoDevice();

    // Device side: whether the phone has a back camera (it has by default), and a new
    // picture in front of it.
    static void setBackCameraPresent(bool present);
    static void injectFrame(CameraFrame frame);
    static void resetForTesting();
};

class CaptureDeviceInput {
public:
    // Null, with a reason in `error`, when there is no device or the application may not
    // use the camera (a request is made while the user has not been asked).
    static std::shared_ptr<CaptureDeviceInput> make(const std::shared_ptr<CaptureDevice>& device,
                                                    std::string* error = nullptr);
};

class CaptureMetadataOutput {
public:
    using Delegate = std::function<void(const std::vector<MetadataObject>& objects)>;
    void setMetadataObjectsDelegate(Delegate delegate, std::shared_ptr<Queue> queue);
    // The types the output looks for; none until set.
    void setMetadataObjectTypes(std::vector<MetadataObjectType> types) { types_ = std::move(types); }
    const std::vector<MetadataObjectType>& metadataObjectTypes() const { return types_; }
    static std::vector<MetadataObjectType> availableMetadataObjectTypes();

private:
    friend class CaptureSession;
    Delegate delegate_;
    std::shared_ptr<Queue> queue_;
    std::vector<MetadataObjectType> types_;
};

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    static constexpr const char* kPresetHigh = "high";
    CaptureSession();
    ~CaptureSession();
    void setSessionPreset(const std::string& preset) { preset_ = preset; }
    const std::string& sessionPreset() const { return preset_; }
    bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const { return input && !input_; }
    void addInput(const std::shared_ptr<CaptureDeviceInput>& input);
    void addOutput(const std::shared_ptr<CaptureMetadataOutput>& output);
    void startRunning();
    void stopRunning();
    bool isRunning() const { return running_; }
    bool hasInput() const { return input_ != nullptr; }

    // The picture the session shows now (null before the first frame or without input),
    // and who is told, on the main queue, that it changed.
    std::shared_ptr<const CameraFrame> currentFrame() const { return frame_; }
    void setFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }

    // The running sessions (for the device side).
    static std::vector<std::shared_ptr<CaptureSession>> runningSessions();

private:
    friend class CaptureDevice;
    void takeFrame(const std::shared_ptr<const CameraFrame>& frame);

    std::string preset_;
    std::shared_ptr<CaptureDeviceInput> input_;
    std::vector<std::shared_ptr<CaptureMetadataOutput>> outputs_;
    bool running_ = false;
    // Each start begins a new run: results of an earlier run are dropped.
    uint64_t run_ = 0;
    std::shared_ptr<const CameraFrame> frame_;
    std::function<void()> frameObserver_;
};

}  // namespace platform
