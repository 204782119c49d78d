/*
 * Turns SIP message text, device state and error codes into values the free-call code can use.
 * extractCallInfo takes one header out of the message with headerValue, cuts it into fields with
 * tagValue and decodes the promotion text. The environment text is made in two steps,
 * currentEnvironment reading the device and environmentString only formatting, so the format can
 * be used with any given values. translateErrorCode hands its texts to a callback before it
 * returns. Nothing here keeps state between calls.
 */
#include "app/voip/VoipUtils.h"

#include <cstdlib>

#include "app/numbers/MagicUltis.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/uikit/FunctionUtility.h"
#include "app/net/FunctionUtilityNet.h"
#include "app/voip/FreeCallError.h"
#include "platform/foundation/Text.h"

namespace {

// The value of the header `name` alone: from after "name:" to the line end, with
// folded continuation lines joined.
std::optional<std::string> headerValue(const std::string& msg, const std::string& name) {
    size_t at = 0;
    // Each round looks at one occurrence of the name. It counts only at the start of a line and
    // with a colon after it, blanks before the colon allowed; otherwise the search goes on behind
    // it, so the same word inside another value is passed over.
    for (;;) {
        at = msg.find(name, at);
        if (at == std::string::npos) return std::nullopt;
        bool lineStart = at == 0 || msg[at - 1] == '\n';
        size_t colon = at + name.size();
        while (colon < msg.size() && (msg[colon] == ' ' || msg[colon] == '\t')) ++colon;
        if (lineStart && colon < msg.size() && msg[colon] == ':') {
            std::string value;
            size_t i = colon + 1;
            // Collects the value line by line. "X-Time-Bonus: type=1;" followed by the line "
            // balance=120" gives "type=1; balance=120": the carriage return and line feed are
            // dropped, and the blank that marks the continuation stays in the value.
            for (;;) {
                size_t end = msg.find('\n', i);
                std::string line = msg.substr(i, end == std::string::npos ? std::string::npos : end - i);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                value += line;
                if (end == std::string::npos) break;
                // A line starting with white space continues the header.
                if (end + 1 < msg.size() && (msg[end + 1] == ' ' || msg[end + 1] == '\t')) {
                    i = end + 1;
                    continue;
                }
                break;
            }
            // Only leading blanks are cut. A header holding nothing else gives an empty string,
            // which differs from nullopt for a header that was not found.
            size_t b = value.find_first_not_of(" \t");
            return b == std::string::npos ? std::string() : value.substr(b);
        }
        at += name.size();
    }
}

// The text after the first "name" up to the next ";" or the end.
std::optional<std::string> tagValue(const std::string& text, const std::string& name) {
    // For "type=1;balance=120" and the name "balance=" the result is "120". A field that is
    // present but empty gives an empty string, not nullopt. The name has to include the "=".
    size_t at = text.find(name);
    if (at == std::string::npos) return std::nullopt;
    at += name.size();
    size_t end = text.find(';', at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that itself contains `from` is
    // not replaced again. `from` must not be empty, because an empty text is found at every
    // position and the loop would not end.
    for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
}

}  // namespace

std::optional<VoipUtils::CallInfo> VoipUtils::extractCallInfo(const std::string& sipMessage) {
    if (sipMessage.find("X-Time-Bonus") == std::string::npos) return std::nullopt;
    std::string text = headerValue(sipMessage, "X-Time-Bonus").value_or(std::string());
    auto type = tagValue(text, "type=");
    auto balance = tagValue(text, "balance=");
    auto registered = tagValue(text, "registered=");
    auto reason = tagValue(text, "reason=");
    auto activity = tagValue(text, "activity=");
    auto ratio = tagValue(text, "ratio=");
    std::string promotion;
    // The promotion stays empty unless a reason is present and the activity field is exactly "1";
    // the reason is not even decoded otherwise.
    if (reason && activity && *activity == "1") {
        std::string b64 = *reason;
        // The reason arrives in a base64 variant that uses "-", "_" and "." in place of "+", "/"
        // and "=". The standard characters have to be back before decoding.
        replaceAll(b64, "-", "+");
        replaceAll(b64, ".", "=");
        replaceAll(b64, "_", "/");
        if (auto bytes = platform::text::base64Decode(b64)) {
            promotion.assign(bytes->begin(), bytes->end());
            // The balance is divided as whole minutes: "125" puts 125 / 60 = 2 in place of each
            // "X". A missing or non-numeric balance gives 0.
            long long seconds = balance ? std::strtoll(balance->c_str(), nullptr, 10) : 0;
            replaceAll(promotion, "X", std::to_string(seconds / 60));
            replaceAll(promotion, "{n}", "\n");
        }
    }
    // All five keys are present in the result. A field the header lacks becomes an empty string,
    // so a caller can't tell a missing field from an empty one.
    return CallInfo{{"type", dictString(type ? &*type : nullptr)},
                    {"balance", dictString(balance ? &*balance : nullptr)},
                    {"registered", dictString(registered ? &*registered : nullptr)},
                    {"promotion", promotion},
                    {"ratio", dictString(ratio ? &*ratio : nullptr)}};
}

std::string VoipUtils::environmentString(const VoipEnvironment& env) {
    std::string s = "manufacturer=apple;model=" + env.model + ";network=" + env.networkType +
                    ";roaming=" + (env.roaming ? "1" : "0") + ";intl-roaming=" + (env.abroad ? "1" : "0");
    // These two fields are left out together with their names when empty, while the fields before
    // them are written in any case.
    if (!env.bssid.empty()) s += ";bssid=" + env.bssid;
    if (!env.simMnc.empty()) s += ";simmnc=" + env.simMnc;
    return s;
}

VoipEnvironment VoipUtils::currentEnvironment() {
    VoipEnvironment env;
    env.model = FunctionUtility::deviceName();
    env.networkType = FunctionUtilityNet::networkType();
    env.roaming = MagicUltis::instance()->getRoaming();
    env.abroad = !FunctionUtilityNet::isInChina();
    env.bssid = FunctionUtilityNet::currentWifiBase();
    env.simMnc = SmartDailerSettingModel::settings()->simMnc();
    return env;
}

std::string VoipUtils::getVoipEnvironmentString() { return environmentString(currentEnvironment()); }

// Calls the callback once, on the caller's thread. It must hold a function, since calling an empty
// std::function throws.
void VoipUtils::translateErrorCode(int code, const Texts& callback) {
    using O = std::optional<std::string>;
    const O oops = "啊呃，遇到问题了";
    const O retry = "专家说，重拨一下就好了";
    using E = FreeCallError;
    switch (static_cast<FreeCallError>(code)) {
    case E::NoSipAnswer:
    case E::NoSipAnswerBackCall:
    case E::MediaInitError:
    case E::CantTouchTurn:
    case E::RequestTimeout:
        return callback(oops, O("不能为小主排忧解难\n小Z也万分惶恐。"), O("多打两次嘛，不行就换网络"));
    case E::NoRtp:
    case E::NoRtpToPhone:
    case E::NetworkChanged:
        return callback(O("啊呃，通话突然中断了"), O("一切都来得太快，DUANG一下\n服务器就不见了。"), retry);
    case E::NoEdgeServer:
        return callback(O("当前网络似乎不支持免费电话"), O("当前网络可能禁止使用免费电话功能\n建议您更换网络。"),
                        std::nullopt);
    case E::ConnectionReset:
    case E::EndOfFile:
    case E::Forbidden:
    case E::LoopDetected:
    case E::ConnectionTimeout:
    case E::WaitForResultTimeout:
    case E::WaitForTryingTimeout:
    case E::Unknown: return callback(oops, O("说好的服务器就在那儿\n就是找不着。"), retry);
    case E::DeclinedQuickly:
    case E::ServiceUnavailable:
        return callback(O("线路已经挤爆了"), O("大家太热情了，免费线路已经不够用了\n客官您晚点再来试试吧！"),
                        std::nullopt);
    case E::InviteFailed:
    case E::StackFailure:
    case E::TransportFailure:
    case E::BadRequest: return callback(oops, O("这是一个棘手的问题\n也许重启下就好了。"), std::nullopt);
    case E::MinutesUsedUp: return callback(O("免费分钟数已用尽"), O("免费分钟数已用尽"), std::nullopt);
    case E::VersionExpired:
        return callback(O("当前应用版本过低"), O("您使用的Zuvi电话版本过低，无法使用免费电话服务"), std::nullopt);
    case E::Blacklisted:
        return callback(O("免费电话不能用于商业用途"),
                        O("为避免您的账号被冻结，\n请勿短时间内频繁拨打，或多人使用同一个账号。"), std::nullopt);
    // A code without a case of its own still reaches the callback, with three absent parts, so the
    // caller has to be ready for a missing title too.
    default: return callback(std::nullopt, std::nullopt, std::nullopt);
    }
}
