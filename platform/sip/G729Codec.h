#pragma once
// G.729 (Annex A, over bcg729) as the media stack's codec: payload type 18, 8000 Hz mono,
// 10-ms frames of 80 samples coded into 10 bytes, two frames a packet, "annexb=no".
// Silence is sent at most every 5 s when voice-activity detection is on; lost frames
// are concealed when concealment is on. One instance per stream, used by one thread.
//
//   G729Codec c;
//   c.open({18, true, true});
//   G729Codec::Frame f;
//   c.encode(pcm, 320, ts, out, sizeof out, f);  // 20 bytes, or an empty frame in silence
//   c.decode(bits, 10, ts, samples, 160, f);
#include <cstddef>
#include <cstdint>
#include <string>

struct bcg729EncoderChannelContextStruct_struct;
struct bcg729DecoderChannelContextStruct_struct;

namespace platform {

class G729Codec {
public:
    // The stack's status values.
    enum class Status {
        Success,
        InvalidArgument,     // PJ_EINVAL
        NoMemory,            // PJ_ENOMEM
        InvalidOperation,    // PJ_EINVALIDOP
        Unsupported,         // PJMEDIA_CODEC_EUNSUP
        Failed,              // PJMEDIA_CODEC_EFAILED
        FrameTooShort,       // PJMEDIA_CODEC_EFRMTOOSHORT
        PcmTooShort,         // PJMEDIA_CODEC_EPCMTOOSHORT
        PcmFrameInLength,    // PJMEDIA_CODEC_EPCMFRMINLEN
        InvalidPayloadType,  // PJMEDIA_EINVALIDPT
    };

    struct Description {
        const char* encodingName = "G729";
        int payloadType = 18;
        int clockRate = 8000;
        int channels = 1;
        int averageBitrate = 8000, maxBitrate = 8000;
        int pcmBitsPerSample = 16;
        int frameMs = 10;
        int samplesPerFrame = 80;
        int bytesPerFrame = 10;
        int framesPerPacket = 2;
        bool voiceActivityDetection = true;
        bool concealment = true;
        const char* decoderFormat = "annexb=no";
    };
    static constexpr int kPayloadType = 18;
    static constexpr size_t kFrameBytes = 10, kFramePcmBytes = 160, kFrameSamples = 80;
    // Silence is sent again after this many samples (5 s).
    static constexpr uint32_t kSilenceResend = 40000;

    // The factory's operations: only payload type 18 is offered.
    static Status testAllocate(int payloadType);
    static Description defaultAttributes() { return {}; }

    struct Attributes {
        int payloadType = kPayloadType;
        bool voiceActivityDetection = true;
        bool concealment = true;
    };
    struct Frame {
        enum class Type { None, Audio } type = Type::None;
        size_t size = 0;
        uint32_t timestamp = 0;
    };
    struct ParsedFrame {
        size_t offset = 0;  // into the payload
        uint32_t timestamp = 0;
    };

    G729Codec() = default;
    ~G729Codec();
    G729Codec(const G729Codec&) = delete;
    G729Codec& operator=(const G729Codec&) = delete;

    [[nodiscard]] Status open(const Attributes& attributes);
    void close();
    Status modify(const Attributes& attributes);
    bool isOpen() const { return encoder_ != nullptr; }

    // Cuts a payload into 10-byte frames, at most `maxFrames`; bytes left under 10 are
    // ignored. Answers the number of frames.
    int parse(size_t payloadSize, uint32_t timestamp, ParsedFrame* frames, int maxFrames) const;
    // `pcmBytes` of 16-bit samples, a multiple of 160, into pcmBytes / 16 bytes.
    [[nodiscard]] Status encode(const int16_t* pcm, size_t pcmBytes, uint32_t timestamp, uint8_t* out, size_t outRoom,
                                Frame& frame);
    // One frame of at least 10 bytes into 80 samples.
    [[nodiscard]] Status decode(const uint8_t* in, size_t inSize, uint32_t timestamp, int16_t* out, size_t outRoom,
                                Frame& frame);
    // 80 samples in place of a lost frame; only with concealment on.
    Status recover(int16_t* out, size_t outRoom, Frame& frame);

    // Whether 80 samples are silence to the detector (their mean level at or under the
    // threshold).
    static bool silent(const int16_t* samples, size_t count);
    static constexpr int kSilenceLevel = 30;

private:
    int payloadType_ = kPayloadType;
    bool vad_ = true, plc_ = true;
    uint32_t lastEncoded_ = 0;
    bcg729EncoderChannelContextStruct_struct* encoder_ = nullptr;
    bcg729DecoderChannelContextStruct_struct* decoder_ = nullptr;
};

const char* toString(G729Codec::Status status);

}  // namespace platform
