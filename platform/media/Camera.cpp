/*
 * Simulates a camera that scans codes. An injected frame goes to the running sessions on the main
 * thread; each session keeps it, tells its frame observer, and has the frame decoded in the
 * background for its outputs, whose delegates get the result on their own queues. A run counter,
 * raised at each start and stop, keeps late results of an earlier run from being delivered.
 * CodeWriter does the reverse and draws a code into a frame that CodeReader can be given.
 */
#include "platform/media/Camera.h"

// Has to stand before the ZXing headers, which look at it to make their result text UTF-8.
#define ZX_USE_UTF8 1
#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <atomic>

#include "platform/dispatch/Queue.h"
#include "platform/media/CameraAuthorization.h"

namespace platform {

namespace {

// Atomic, so the presence can be set and asked for without a lock.
std::atomic<bool> gBackCamera{true};

// Running sessions; main thread only.
std::vector<std::weak_ptr<CaptureSession>>& running() {
    // Weak pointers, so being listed does not keep a session alive; readers skip the expired ones.
    static auto* sessions = new std::vector<std::weak_ptr<CaptureSession>>();
    return *sessions;
}

// Two pairs of types share one format here, Code39 with Code39Mod43 and ITF14 with
// Interleaved2of5; typeOf() tells them apart again after decoding.
ZXing::BarcodeFormat formatOf(MetadataObjectType type) {
    using F = ZXing::BarcodeFormat;
    switch (type) {
    case MetadataObjectType::QR: return F::QRCode;
    case MetadataObjectType::EAN13: return F::EAN13;
    case MetadataObjectType::EAN8: return F::EAN8;
    case MetadataObjectType::Code128: return F::Code128;
    case MetadataObjectType::UPCE: return F::UPCE;
    case MetadataObjectType::Code39:
    case MetadataObjectType::Code39Mod43: return F::Code39;
    case MetadataObjectType::Code93: return F::Code93;
    case MetadataObjectType::PDF417: return F::PDF417;
    case MetadataObjectType::Aztec: return F::Aztec;
    case MetadataObjectType::DataMatrix: return F::DataMatrix;
    case MetadataObjectType::ITF14:
    case MetadataObjectType::Interleaved2of5: return F::ITF;
    }
    return F::None;
}

bool has(const std::vector<MetadataObjectType>& types, MetadataObjectType t) {
    return std::find(types.begin(), types.end(), t) != types.end();
}

// The type a decoded symbol is reported as, among those asked for.
std::optional<MetadataObjectType> typeOf(const ZXing::Result& result, const std::vector<MetadataObjectType>& types) {
    // The first fitting type in the caller's order wins.
    for (MetadataObjectType t : types) {
        if (formatOf(t) != result.format()) continue;
        // An ITF symbol of 6 digits is passed on to Interleaved2of5 if that was asked for too; if
        // ITF14 stands alone, it is reported as ITF14 whatever its length.
        if (t == MetadataObjectType::ITF14 && result.text().size() != 14 &&
            has(types, MetadataObjectType::Interleaved2of5))
            continue;
        // Plain Code39 takes precedence when both are asked for, since no check digit is examined
        // here.
        if (t == MetadataObjectType::Code39Mod43 && has(types, MetadataObjectType::Code39)) continue;
        return t;
    }
    return std::nullopt;
}

}  // namespace

std::vector<MetadataObject> CodeReader::read(const CameraFrame& frame, const std::vector<MetadataObjectType>& types) {
    std::vector<MetadataObject> out;
    // The image view below gets a bare pointer with the width and height, so a pixel count that
    // does not match them would make the decoder read out of bounds.
    if (types.empty() || frame.width <= 0 || frame.height <= 0 ||
        frame.argb.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height))
        return out;
    ZXing::BarcodeFormats formats;
    for (MetadataObjectType t : types) formats |= formatOf(t);
    // 0xAARRGGBB words lie in memory as B, G, R, A.
    ZXing::ImageView image(reinterpret_cast<const uint8_t*>(frame.argb.data()), frame.width, frame.height,
                           ZXing::ImageFormat::BGRX);
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    for (const auto& result : ZXing::ReadBarcodes(image, hints)) {
        if (!result.isValid()) continue;
        auto type = typeOf(result, types);
        if (!type) continue;
        out.push_back(MetadataObject{*type, result.text()});
    }
    return out;
}

// Returns an empty frame when the format name is unknown or the text cannot be encoded in that
// format, since ZXing reports both by throwing.
CameraFrame CodeWriter::frameWithCode(const std::string& format, const std::string& text, int width, int height) {
    CameraFrame frame;
    try {
        const ZXing::BarcodeFormat f = ZXing::BarcodeFormatFromString(format);
        const bool square = f == ZXing::BarcodeFormat::QRCode || f == ZXing::BarcodeFormat::Aztec ||
                            f == ZXing::BarcodeFormat::DataMatrix || f == ZXing::BarcodeFormat::MicroQRCode;
        // In a 640 by 480 frame a square code is asked for at 360 by 360, and a linear one at 480
        // by 160.
        const int side = std::min(width, height) * 3 / 4;
        ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(f)
                                      .setEncoding(ZXing::CharacterSet::UTF8)
                                      .setMargin(0)
                                      .encode(text, square ? side : width * 3 / 4, square ? side : height / 3);
        frame.width = width;
        frame.height = height;
        frame.argb.assign(static_cast<size_t>(width) * height, 0xFFFFFFFFu);
        // Whole pixels per module, centred.
        const int scale = std::max(1, std::min((width * 7 / 8) / std::max(1, matrix.width()),
                                               (height * 7 / 8) / std::max(1, matrix.height())));
        // For a 100 by 100 matrix in a 640 by 480 frame the scale is min(560/100, 420/100) = 4,
        // which puts the code at left 120 and top 40.
        const int left = (width - matrix.width() * scale) / 2, top = (height - matrix.height() * scale) / 2;
        for (int y = 0; y < matrix.height(); ++y)
            for (int x = 0; x < matrix.width(); ++x) {
                if (!matrix.get(x, y)) continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        const int px = left + x * scale + dx, py = top + y * scale + dy;
                        // The scale does not go below 1, so a matrix larger than the frame gets
                        // negative offsets, and its outer parts are cut off here.
                        if (px >= 0 && py >= 0 && px < width && py < height)
                            frame.argb[static_cast<size_t>(py) * width + px] = 0xFF000000u;
                    }
            }
    } catch (const std::exception&) {
        return CameraFrame{};
    }
    return frame;
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultVideoDevice() {
    // Presence is asked at every call, while the device itself is made once, so callers get the
    // same object as long as the camera is there.
    if (!gBackCamera.load()) return nullptr;
    static auto device = std::make_shared<CaptureDevice>();
    return device;
}

void CaptureDevice::setBackCameraPresent(bool present) { gBackCamera = present; }

void CaptureDevice::injectFrame(CameraFrame frame) {
    // One immutable copy serves all sessions and the background reads, and lives until the last of
    // them lets go.
    auto shared = std::make_shared<const CameraFrame>(std::move(frame));
    Queue::main()->async([shared] {
        // The list is a copy of strong pointers, so a frame observer may start or stop sessions
        // during the loop.
        for (const auto& session : CaptureSession::runningSessions()) session->takeFrame(shared);
    });
}

void CaptureDevice::resetForTesting() {
    setBackCameraPresent(true);
    running().clear();
}

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::make(const std::shared_ptr<CaptureDevice>& device,
                                                             std::string* error) {
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return nullptr;
    };
    if (!device) return fail("no camera");
    if (CameraAuthorization::status() == CameraAuthorizationStatus::NotDetermined)
        CameraAuthorization::requestAccess(nullptr);
    // Read again because the request may have just settled it; a question still unanswered fails
    // like a refusal.
    if (CameraAuthorization::status() != CameraAuthorizationStatus::Authorized)
        return fail("the application may not use the camera");
    return std::make_shared<CaptureDeviceInput>();
}

// Both are needed for codes to be delivered: takeFrame() skips an output that lacks its delegate
// or its queue.
void CaptureMetadataOutput::setMetadataObjectsDelegate(Delegate delegate, std::shared_ptr<Queue> queue) {
    delegate_ = std::move(delegate);
    queue_ = std::move(queue);
}

// Each type listed has its case in formatOf(); one added without a case would never be reported.
std::vector<MetadataObjectType> CaptureMetadataOutput::availableMetadataObjectTypes() {
    using T = MetadataObjectType;
    return {T::QR,     T::EAN13,  T::EAN8,  T::Code128,    T::UPCE,  T::Code39,         T::Code39Mod43,
            T::Code93, T::PDF417, T::Aztec, T::DataMatrix, T::ITF14, T::Interleaved2of5};
}

CaptureSession::CaptureSession() = default;
CaptureSession::~CaptureSession() = default;

void CaptureSession::addInput(const std::shared_ptr<CaptureDeviceInput>& input) {
    if (canAddInput(input)) input_ = input;
}

void CaptureSession::addOutput(const std::shared_ptr<CaptureMetadataOutput>& output) {
    // Null is ignored, and so is an output already present, which would otherwise report each code
    // twice.
    if (output && std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end()) outputs_.push_back(output);
}

void CaptureSession::startRunning() {
    if (running_) return;
    running_ = true;
    // Marks a new run. If the first run is number 1, a stop makes it 2 and a restart 3, so a
    // result still carrying 1 is recognised as old.
    ++run_;
    // Needs the session to be owned by a shared_ptr; otherwise the entry is expired from the start
    // and no frame arrives.
    running().push_back(weak_from_this());
}

void CaptureSession::stopRunning() {
    if (!running_) return;
    running_ = false;
    ++run_;
    auto& list = running();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const std::weak_ptr<CaptureSession>& w) {
                                  auto s = w.lock();
                                  // Sessions destroyed without being stopped are cleared out on
                                  // the way.
                                  return !s || s.get() == this;
                              }),
               list.end());
}

std::vector<std::shared_ptr<CaptureSession>> CaptureSession::runningSessions() {
    std::vector<std::shared_ptr<CaptureSession>> out;
    for (const auto& w : running())
        if (auto s = w.lock()) out.push_back(s);
    return out;
}

void CaptureSession::takeFrame(const std::shared_ptr<const CameraFrame>& frame) {
    if (!running_ || !input_) return;
    // Stored before the observer is called, so that the observer finds the new frame in place.
    frame_ = frame;
    if (frameObserver_) frameObserver_();
    std::weak_ptr<CaptureSession> weak = weak_from_this();
    // Read after the observer has run, in case it stopped or restarted the session.
    const uint64_t run = run_;
    for (const auto& output : outputs_) {
        if (!output->delegate_ || !output->queue_ || output->types_.empty()) continue;
        // Types and queue are copied here, so later changes to the output do not touch a read
        // already under way.
        auto types = output->types_;
        auto queue = output->queue_;
        std::weak_ptr<CaptureMetadataOutput> weakOutput = output;
        // Decoding is slow, so it leaves the main thread. Session and output are held weakly and
        // may go away meanwhile.
        Queue::global()->async([frame, types, queue, weak, weakOutput, run] {
            auto objects = CodeReader::read(*frame, types);
            if (objects.empty()) return;
            queue->async([objects, weak, weakOutput, run] {
                auto session = weak.lock();
                auto output = weakOutput.lock();
                // Everything is checked again, because time has passed since the frame came. The
                // running flag alone would not do: after a stop and a quick restart it is true
                // again, and just the run number shows that the result is old.
                if (!session || !output || !session->running_ || session->run_ != run || !output->delegate_) return;
                // Called through a copy, so the delegate may replace or clear itself during the
                // call.
                auto delegate = output->delegate_;
                delegate(objects);
            });
        });
    }
}

}  // namespace platform
