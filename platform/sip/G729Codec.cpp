/*
 * Turns 16-bit speech into G.729 frames and back through one bcg729 encoder channel and one
 * decoder channel. open() makes both, and until it succeeds encode(), decode() and recover()
 * answer InvalidOperation. The channels carry state from frame to frame, so a stream's audio has
 * to pass through in order, with recover() called in the place of a lost frame. encode() also
 * judges silence itself: a quiet block gives an empty frame until 40000 timestamp units have
 * passed since the last coded one.
 */
#include "platform/sip/G729Codec.h"

extern "C" {
#include <bcg729/decoder.h>
#include <bcg729/encoder.h>
}

#include <cstdlib>

#include "platform/sip/SipLibrary.h"

namespace platform {

G729Codec::Status G729Codec::testAllocate(int payloadType) {
    return payloadType == kPayloadType ? Status::Success : Status::Unsupported;
}

G729Codec::~G729Codec() { close(); }

G729Codec::Status G729Codec::open(const Attributes& attributes) {
    // Closing first lets an open codec be opened again: the old channels are freed and coding
    // starts from fresh state.
    close();
    if (!SipLibrary::load()) return Status::Failed;  // the loader's reason is in the log
    payloadType_ = attributes.payloadType;
    // The library's own detection stays off: "annexb=no", and silence is handled here.
    encoder_ = initBcg729EncoderChannel(0);
    decoder_ = initBcg729DecoderChannel();
    // Either channel may be missing here; close() frees whichever was made and leaves both
    // pointers null.
    if (!encoder_ || !decoder_) {
        close();
        return Status::Failed;
    }
    vad_ = attributes.voiceActivityDetection;
    plc_ = attributes.concealment;
    return Status::Success;
}

void G729Codec::close() {
    if (encoder_) closeBcg729EncoderChannel(encoder_);
    if (decoder_) closeBcg729DecoderChannel(decoder_);
    encoder_ = nullptr;
    decoder_ = nullptr;
    lastEncoded_ = 0;
}

G729Codec::Status G729Codec::modify(const Attributes& attributes) {
    // Only the two flags change. The channels keep their state, so this can be called in the
    // middle of a stream.
    if (attributes.payloadType != payloadType_) return Status::InvalidPayloadType;
    vad_ = attributes.voiceActivityDetection;
    plc_ = attributes.concealment;
    return Status::Success;
}

int G729Codec::parse(size_t payloadSize, uint32_t timestamp, ParsedFrame* frames, int maxFrames) const {
    int n = 0;
    // For 25 bytes the frames start at 0 and 10, stamped t and t + 80; the last 5 bytes make no
    // frame.
    for (size_t at = 0; at + kFrameBytes <= payloadSize && n < maxFrames; at += kFrameBytes, ++n)
        frames[n] = {at, timestamp + uint32_t(n) * uint32_t(kFrameSamples)};
    return n;
}

bool G729Codec::silent(const int16_t* samples, size_t count) {
    if (count == 0) return true;
    long sum = 0;
    for (size_t i = 0; i < count; ++i) sum += std::abs(int(samples[i]));
    // The division drops the fraction, so a mean of 30.9 still counts as silent.
    return sum / long(count) <= kSilenceLevel;
}

G729Codec::Status G729Codec::encode(const int16_t* pcm, size_t pcmBytes, uint32_t timestamp, uint8_t* out,
                                    size_t outRoom, Frame& frame) {
    if (!encoder_) return Status::InvalidOperation;
    if (pcmBytes % kFramePcmBytes != 0) return Status::PcmFrameInLength;
    // Each 16 PCM bytes become one coded byte: 320 bytes are two frames and need 20 bytes of room.
    if (outRoom < pcmBytes / 16) return Status::FrameTooShort;
    const size_t samples = pcmBytes / 2;
    if (vad_) {
        // Silence goes out at most every 5 s; the frame in between is empty.
        if (silent(pcm, samples) && timestamp - lastEncoded_ < kSilenceResend) {
            frame = {Frame::Type::None, 0, timestamp};
            return Status::Success;
        }
        // With detection on, each coded block restarts the 5 s, whether it was loud or a repeat of
        // silence.
        lastEncoded_ = timestamp;
    }
    size_t size = 0;
    for (size_t at = 0; at < samples; at += kFrameSamples) {
        uint8_t length = 0;
        bcg729Encoder(encoder_, pcm + at, out + size, &length);
        size += length;
    }
    frame = {Frame::Type::Audio, size, timestamp};
    return Status::Success;
}

G729Codec::Status G729Codec::decode(const uint8_t* in, size_t inSize, uint32_t timestamp, int16_t* out, size_t outRoom,
                                    Frame& frame) {
    if (!decoder_) return Status::InvalidOperation;
    // Bytes after the first 10 are not read, so a caller with several frames calls once for each.
    if (inSize < kFrameBytes) return Status::FrameTooShort;
    if (outRoom < kFramePcmBytes) return Status::PcmTooShort;
    // The decoder keeps what it decoded: it is what concealment continues from.
    bcg729Decoder(decoder_, in, uint8_t(kFrameBytes), 0, 0, 0, out);
    frame = {Frame::Type::Audio, kFramePcmBytes, timestamp};
    return Status::Success;
}

G729Codec::Status G729Codec::recover(int16_t* out, size_t outRoom, Frame& frame) {
    if (!plc_) return Status::InvalidOperation;
    if (!decoder_) return Status::InvalidOperation;
    if (outRoom < kFramePcmBytes) return Status::PcmTooShort;
    // The codec's own concealment of an erased frame, from the frames decoded before.
    bcg729Decoder(decoder_, nullptr, 0, 1, 0, 0, out);
    // The caller's timestamp is kept, since a lost frame brings none of its own.
    frame = {Frame::Type::Audio, kFramePcmBytes, frame.timestamp};
    return Status::Success;
}

const char* toString(G729Codec::Status status) {
    switch (status) {
    case G729Codec::Status::Success: return "success";
    case G729Codec::Status::InvalidArgument: return "invalid argument";
    case G729Codec::Status::NoMemory: return "no memory";
    case G729Codec::Status::InvalidOperation: return "invalid operation";
    case G729Codec::Status::Unsupported: return "codec unsupported";
    case G729Codec::Status::Failed: return "codec failed";
    case G729Codec::Status::FrameTooShort: return "frame too short";
    case G729Codec::Status::PcmTooShort: return "PCM buffer too short";
    case G729Codec::Status::PcmFrameInLength: return "PCM frame length not a multiple of 160";
    case G729Codec::Status::InvalidPayloadType: return "invalid payload type";
    }
    return "unknown";
}

}  // namespace platform
