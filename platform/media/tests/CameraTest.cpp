// The camera stand-in: codes drawn by the code library's writer are read back, results
// reach the delegate's queue, and a stopped session drops them.
#include <gtest/gtest.h>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/media/Camera.h"
#include "platform/media/CameraAuthorization.h"

using namespace platform;

namespace {

// The fake clock and the two resets are put in place before a test and undone after it, so a
// denied permission or a missing camera set by one test does not reach the next.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::install(std::make_shared<FakeClock>());
        CaptureDevice::resetForTesting();
        CameraAuthorization::resetForTesting();
    }
    void TearDown() override {
        CaptureDevice::resetForTesting();
        CameraAuthorization::resetForTesting();
        Clock::install(nullptr);
    }
    // Builds a session with the default camera as input and one metadata output that appends the
    // first code's text to `texts`. The delegate keeps the raw pointer, so the vector has to
    // outlive the session. With no camera present make() returns null, and the session ends up
    // without an input.
    std::shared_ptr<CaptureSession> session(std::vector<std::string>* texts) {
        auto s = std::make_shared<CaptureSession>();
        s->addInput(CaptureDeviceInput::make(CaptureDevice::defaultVideoDevice()));
        auto output = std::make_shared<CaptureMetadataOutput>();
        output->setMetadataObjectsDelegate(
            [texts](const std::vector<MetadataObject>& objects) {
                EXPECT_TRUE(isMainThread());
                // at(0) throws on an empty result instead of reading past the end, and a code
                // without text shows up as "(none)" in the comparison.
                texts->push_back(objects.at(0).stringValue.value_or("(none)"));
            },
            Queue::main());
        s->addOutput(output);
        output->setMetadataObjectTypes(CaptureMetadataOutput::availableMetadataObjectTypes());
        return s;
    }
};

}  // namespace

TEST_F(CameraTest, EveryScannerTypeIsReadAndOthersAreNot) {
    using T = MetadataObjectType;
    // Both ITF rows use the same writer format and the digit count picks the type: 8 digits read
    // back as Interleaved2of5, 14 digits as ITF14.
    const struct {
        const char* format;
        const char* text;
        T type;
    } cases[] = {
        {"QRCode", "abc \"\\ \u2028 end", T::QR},
        {"EAN13", "4006381333931", T::EAN13},
        {"EAN8", "96385074", T::EAN8},
        {"Code128", "Code-128 text", T::Code128},
        {"UPCE", "01234565", T::UPCE},
        {"Code39", "CODE39", T::Code39},
        {"Code93", "CODE93", T::Code93},
        {"PDF417", "pdf 417", T::PDF417},
        {"Aztec", "aztec", T::Aztec},
        {"DataMatrix", "data matrix", T::DataMatrix},
        {"ITF", "12345678", T::Interleaved2of5},
        {"ITF", "00012345678905", T::ITF14},
    };
    const auto all = CaptureMetadataOutput::availableMetadataObjectTypes();
    // The table above covers twelve types; Code39Mod43, read on its own further down, is the
    // thirteenth.
    ASSERT_EQ(13u, all.size());
    for (const auto& c : cases) {
        auto found = CodeReader::read(CodeWriter::frameWithCode(c.format, c.text), all);
        // One result is expected although the full list of types is asked for, so a symbol must
        // not be reported under two types. ASSERT also stops the test before found[0] is read from
        // an empty vector.
        ASSERT_EQ(1u, found.size()) << c.format;
        EXPECT_EQ(c.type, found[0].type) << c.format;
        EXPECT_EQ(c.text, found[0].stringValue.value_or("")) << c.format;
    }
    // Code 39 with its mod-43 check character, asked for alone.
    auto mod43 = CodeReader::read(CodeWriter::frameWithCode("Code39", "ABC-1234Y"), {T::Code39Mod43});
    ASSERT_EQ(1u, mod43.size());
    EXPECT_EQ(T::Code39Mod43, mod43[0].type);
    // A type outside the list, a blank frame and a frame of the wrong size give nothing.
    EXPECT_TRUE(CodeReader::read(CodeWriter::frameWithCode("Codabar", "A123456B"), all).empty());
    CameraFrame blank{640, 480, std::vector<uint32_t>(640 * 480, 0xFFFFFFFFu)};
    EXPECT_TRUE(CodeReader::read(blank, all).empty());
    // This frame claims 10 by 10 but carries no pixels, so the reader has to compare the sizes
    // before it indexes 100 of them.
    EXPECT_TRUE(CodeReader::read(CameraFrame{10, 10, {}}, all).empty());
    // Only the asked types.
    EXPECT_TRUE(CodeReader::read(CodeWriter::frameWithCode("QRCode", "x"), {T::EAN13}).empty());
}

TEST_F(CameraTest, RunningSessionsGetFramesAndResultsStoppedOnesDropThem) {
    std::vector<std::string> texts;
    auto s = session(&texts);
    int frames = 0;
    s->setFrameObserver([&] { ++frames; });
    // Not running: nothing.
    CaptureDevice::injectFrame(CodeWriter::frameWithCode("QRCode", "early"));
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(nullptr, s->currentFrame());

    s->startRunning();
    CaptureDevice::injectFrame(CodeWriter::frameWithCode("QRCode", "abc"));
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(std::vector<std::string>{"abc"}, texts);
    ASSERT_NE(nullptr, s->currentFrame());
    EXPECT_EQ(640, s->currentFrame()->width);
    // Two frames were injected by now; the one sent before startRunning() is not counted.
    EXPECT_EQ(1, frames);

    // Stopped before the result arrives: dropped.
    CaptureDevice::injectFrame(CodeWriter::frameWithCode("QRCode", "late"));
    // The session still runs when the frame is injected, and the stop is queued before the pump
    // gets to run anything. Capturing `s` by value keeps the session alive until the block has
    // run.
    Queue::main()->async([s] { s->stopRunning(); });
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(std::vector<std::string>{"abc"}, texts);
    EXPECT_TRUE(CaptureSession::runningSessions().empty());
}

TEST_F(CameraTest, NoCameraOrNoPermissionGivesNoInput) {
    std::string why;
    CameraAuthorization::setStatus(CameraAuthorizationStatus::Denied);
    EXPECT_EQ(nullptr, CaptureDeviceInput::make(CaptureDevice::defaultVideoDevice(), &why));
    EXPECT_FALSE(why.empty());
    CameraAuthorization::resetForTesting();
    // After the reset the permission is open again, so make() itself triggers the request; the
    // answer `false` then settles the status as Denied, which the next check reads.
    CameraAuthorization::setRequestAnswer(false);
    EXPECT_EQ(nullptr, CaptureDeviceInput::make(CaptureDevice::defaultVideoDevice()));
    EXPECT_EQ(CameraAuthorizationStatus::Denied, CameraAuthorization::status());
    CameraAuthorization::resetForTesting();
    EXPECT_NE(nullptr, CaptureDeviceInput::make(CaptureDevice::defaultVideoDevice()));
    CaptureDevice::setBackCameraPresent(false);
    EXPECT_EQ(nullptr, CaptureDevice::defaultVideoDevice());
    EXPECT_EQ(nullptr, CaptureDeviceInput::make(nullptr));

    // A session without input runs and shows nothing.
    std::vector<std::string> texts;
    auto s = session(&texts);
    EXPECT_FALSE(s->hasInput());
    s->startRunning();
    // The camera comes back after the session was built without it. The session does not pick up
    // an input later, so the injected frame passes it by although it is running.
    CaptureDevice::setBackCameraPresent(true);
    CaptureDevice::injectFrame(CodeWriter::frameWithCode("QRCode", "abc"));
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(nullptr, s->currentFrame());
    s->stopRunning();
}
