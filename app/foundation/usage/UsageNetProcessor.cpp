/*
 * Posts one batch of usage items as gzipped JSON and turns the answer into an Outcome. The
 * constructor fixes the server address and retry count; send builds the request once, and
 * executeRequest posts it, calling itself again after a failed attempt while retries remain. A
 * failed response and the server's own error_code are judged apart: only the former is retried
 * here, the latter goes straight to the completion.
 */
#include "app/foundation/usage/UsageNetProcessor.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "app/foundation/usage/UsageJson.h"
#include "app/foundation/usage/UsageLog.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"
#include "platform/net/Gzip.h"
#include "platform/net/HttpQueue.h"

using platform::Value;

namespace {

platform::HttpQueue& httpQueue() {
    static auto* queue = new platform::HttpQueue(8);  // lives for the process
    return *queue;
}

// Weights fall by 0.1 for each language, as in "en;q=1, fr;q=0.9", and the loop stops after the
// one at 0.5, so at most six are named. The small margin absorbs rounding in the computed weight.
std::string acceptLanguage() {
    std::string out;
    auto languages = platform::Device::preferredLanguages();
    for (size_t i = 0; i < languages.size(); ++i) {
        double q = 1.0 - 0.1 * static_cast<double>(i);
        char weight[16];
        std::snprintf(weight, sizeof weight, "%0.1g", q);
        if (!out.empty()) out += ", ";
        out += languages[i] + ";q=" + weight;
        if (q <= 0.5 + 1e-9) break;
    }
    return out;
}

// The version stays "1.0" when Info.plist cannot be read or holds no version string.
std::string userAgent() {
    std::string version = "1.0";
    if (auto info = platform::PropertyList::readFile(platform::Files::pathForResource("Info.plist")))
        if ((*info)["CFBundleShortVersionString"].isString())
            version = (*info)["CFBundleShortVersionString"].stringValue();
    auto screen = platform::Device::screen();
    char scale[16];
    std::snprintf(scale, sizeof scale, "%0.2f", screen.scale);
    return std::string(program_invocation_short_name) + "/" + version + " (" + platform::Device::model() + "; iOS " +
           platform::Device::systemVersion() + "; Scale/" + scale + ")";
}

}  // namespace

// An answer that is not a JSON dictionary, or has no usable error_code, yields 0, which
// executeRequest counts as delivered. The code may come as a number or as text: 1001 and "1001"
// are the same.
int UsageNetProcessor::errorCodeOf(const std::string& body) {
    // The platform reader bounds nesting and refuses what jsoncpp would throw on.
    auto root = platform::Json::parse(body);
    if (!root || !root->isDictionary()) return 0;
    const Value& code = (*root)["error_code"];
    double number = 0;
    if (code.isInteger() || code.isReal())
        number = code.doubleValue();
    else if (code.isString())
        number = std::strtod(code.stringValue().c_str(), nullptr);
    // Written as a negated range so that NaN, which strtod can return, is caught too; converting
    // such a value to int would be undefined.
    if (!(number > INT32_MIN && number < INT32_MAX)) return 0;  // out of range, or not a number
    return static_cast<int>(number);
}

UsageNetProcessor::UsageNetProcessor(Value::Array usages, std::string type)
    : mUsages(std::move(usages)), mType(std::move(type)) {
    auto assist = UsageRecorder::sAssist();
    mURL = assist ? assist->getServerAddress() : UsageAssist::kDefaultServerAddress;
    mRetryTimes = assist ? assist->getRetryTimes() : 1;
}

platform::HttpRequest UsageNetProcessor::buildRequest() const {
    auto assist = UsageRecorder::sAssist();
    bool https = assist && assist->useHttps();
    int32_t port = https ? (assist ? assist->getHttpsPort() : 443) : (assist ? assist->getHttpPort() : 80);
    size_t slash = mURL.find('/');
    std::string host = mURL.substr(0, slash);
    std::string prefix = slash == std::string::npos ? "" : mURL.substr(slash);

    platform::HttpRequest request;
    request.method = "POST";
    request.url = std::string(https ? "https://" : "http://") + host + ":" + std::to_string(port) + prefix +
                  "/statistic/usage?type=" + platform::text::percentEncode(mType);
    request.timeout = platform::Duration(60);
    request.headers.set("Accept-Encoding", "gzip");
    request.headers.set("Content-Encoding", "gzip");
    // The session token travels only over verified HTTPS.
    auto token = assist ? assist->getToken() : std::nullopt;
    if (https && token && !token->empty())
        request.headers.set("Cookie", "auth_token=\"" + *token + "\"");
    else if (token && !token->empty())
        usageLog("plain HTTP upload: the session token is left out");
    request.headers.set("Content-Type", "application/json; charset=utf-8");
    request.headers.set("Accept-Language", acceptLanguage());
    request.headers.set("User-Agent", userAgent());

    Value::Dictionary parameters;
    parameters["data"] = mUsages;
    request.body = platform::gzip::compress(usage_json::write(Value(std::move(parameters))));
    return request;
}

// The object must be held by a shared_ptr, because executeRequest calls shared_from_this. Retries
// repeat request_ as built here, with the same token and body.
void UsageNetProcessor::send(Completion completion) {
    completion_ = std::move(completion);
    request_ = buildRequest();
    executeRequest(0);
}

void UsageNetProcessor::executeRequest(int attempt) {
    httpQueue().enqueue(request_, [self = shared_from_this(), attempt](platform::HttpResponse response) {
        if (!response.succeeded()) {
            usageLog("upload of " + self->mType + " failed: status " + std::to_string(response.status));
            // With mRetryTimes at 1, attempts 0 and 1 are made, so two posts at most. The retry is
            // queued at once, without a pause.
            if (attempt < self->mRetryTimes) {
                self->executeRequest(attempt + 1);
                return;
            }
            if (self->completion_) self->completion_(Outcome::NotDelivered);
            return;
        }
        int code = errorCodeOf(response.body);
        usageLog("upload of " + self->mType + ": status " + std::to_string(response.status) + ", error_code " +
                 std::to_string(code));
        auto assist = UsageRecorder::sAssist();
        Outcome outcome = Outcome::Unknown;
        switch (code) {
        case 0:
        case 1000: outcome = Outcome::Delivered; break;
        // Both codes are reported to the assistant as an invalid token, 1001 as kind 0 and 1002 as
        // kind 1. The batch counts as not delivered, so its owner can send it again later.
        case 1001:
        case 1002:
            if (assist) assist->tokenInvalid(code == 1001 ? 0 : 1);
            outcome = Outcome::NotDelivered;
            break;
        case 1003:
        case 1004: outcome = Outcome::NotDelivered; break;
        default: break;
        }
        if (self->completion_) self->completion_(outcome);
    });
}
