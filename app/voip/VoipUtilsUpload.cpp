// The uploads of a finished free call's log and attribute record.
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/Reachability.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/uikit/FunctionUtility.h"
#include "app/voip/VoipUtils.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Text.h"

namespace {

// Strips secrets from the log on the caller's thread, then leaves storing and sending to the
// service-request queue. withoutSecrets combines two ways of finding them: redactAfter goes by the
// tag in front of a value, replaceEvery by the known value itself.
constexpr const char* kRedactedValue = "<redacted>";

void replaceEvery(std::string& text, const std::string& secret) {
    if (secret.size() < 4) return;  // too short to be one, and would mangle the text
    // The step of 10 is the length of "<redacted>". Resuming behind the mark matters for a secret
    // such as "acted", which the mark itself contains and which would otherwise be found again
    // without end.
    for (size_t at = 0; (at = text.find(secret, at)) != std::string::npos; at += 10)
        text.replace(at, secret.size(), kRedactedValue);
}

// The value after `tag` (up to the line end or one of `stops`) becomes `lead` and the mark.
void redactAfter(std::string& text, const std::string& tag, const std::string& stops, bool caseless,
                 const std::string& lead) {
    // Positions found in this copy are used to cut the original text, which works because lowering
    // ASCII letters keeps every byte in its place. The output thus keeps its own spelling:
    // "Authorization: abc" becomes "Authorization: <redacted>".
    const std::string haystack = caseless ? platform::text::toLowerAscii(text) : text;
    std::string out;
    size_t from = 0;
    for (size_t at; (at = haystack.find(tag, from)) != std::string::npos;) {
        at += tag.size();
        size_t end = haystack.find_first_of(stops + "\r\n", at);
        if (end == std::string::npos) end = text.size();
        out += text.substr(from, at - from) + lead + kRedactedValue;
        from = end;
    }
    out += text.substr(from);
    text = std::move(out);
}

}  // namespace

std::string VoipUtils::withoutSecrets(const std::string& text) {
    std::string out = text;
    redactAfter(out, "authorization:", "", true, " ");
    redactAfter(out, "auth=\"auth=", ";", false, "");
    if (auto token = CalderFeatureExecutor::getToken()) replaceEvery(out, *token);
    if (auto secret = FunctionUtility::accountSecret()) replaceEvery(out, *secret);
    return out;
}

void VoipUtils::uploadCallLog(const std::string& log) {
    std::string text = withoutSecrets(log);
    CalderFeatureExecutor::getQueue()->async([text] {
        if (Reachability::network() < Reachability::Network3G) {
            ScheduleInternetVisit::writeVoipLog(text);
            return;
        }
        const auto stored = ScheduleInternetVisit::getStoredVoipLog();
        const bool withStored = stored && !stored->empty();
        // The stored text is filtered again before it is sent. A header line already redacted
        // comes out unchanged.
        const std::string payload = withStored ? withoutSecrets(*stored) + "\n" + text : text;
        if (CalderFeatureExecutor::uploadVoipCallLog(payload)) {
            // Passes the stored text as it was read, not the filtered copy that went into the
            // payload.
            if (withStored) ScheduleInternetVisit::dropSentVoipLog(*stored);
        } else {
            // Only the new text is written: the stored part was not dropped, and writing the
            // payload would store it twice.
            ScheduleInternetVisit::writeVoipLog(text);
        }
    });
}

void VoipUtils::uploadCallStat(const platform::Value::Dictionary& record) {
    // The record is captured by copy, so the caller may change or release its own at once.
    CalderFeatureExecutor::getQueue()->async([record] { ScheduleInternetVisit::recordVoipAttr(record); });
}
