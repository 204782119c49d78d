#pragma once
// The SIP stack, the RTP library, their toolbox and the G.729 codec are loaded the first
// time this folder needs one of them, not with the program: a launch that makes no call
// before its first window does not map them and the two dozen libraries they bring. The
// functions of theirs this folder calls are defined in SipLibrary.cpp and forward to the
// loaded libraries; without them each answers nothing (null, 0 or no effect), so every
// entry point (the SIP queue's stack, a call agent's or registration's start, a media
// session's start, a codec's open) asks load() first and fails with error().
#include <string>

typedef struct _RtpProfile RtpProfile;

namespace platform {

class SipLibrary {
public:
    // Loads them once (any thread); false when one cannot be loaded, with the reason in error().
    static bool load();
    // Why they could not be loaded ("" when they could, or were not asked for yet).
    static std::string error();
    // The RTP library's audio/video profile (its `av_profile`); nullptr when not loaded.
    static RtpProfile* audioVideoProfile();
};

}  // namespace platform
