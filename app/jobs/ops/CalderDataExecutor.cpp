/*
 * Turns local data into server requests and the replies into plain answers. Each operation fills
 * the request held by a feature object, runs it through CalderFeatureExecutor::executeFeature, and
 * reads that same object's response after a result of 0; any other result means there is no
 * response to use. The uploads then judge the reply's error code, while the caller query and the
 * advertisement copy the reply's entries into the app's own types. Nothing is kept here between
 * calls: the inputs come from the call history, the contact cache and the storage shared with web
 * pages.
 */
#include "app/jobs/ops/CalderDataExecutor.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/callerid/CloudCallerIdInfo.h"
#include "app/calllog/CloudCallLogItem.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/ServerRecords.h"
#include "app/jobs/ops/RequiredCalderExecutorHelper.h"
#include "app/numbers/CommonUtil.h"
#include "app/net/FunctionUtilityNet.h"
#include "app/web/LocalStorage.h"
#include "calder/Services.h"
#include "platform/dispatch/Clock.h"

namespace {

// Both uploads take 1000 as well as 0 for an accepted request, so 1001, for example, is a refusal.
// The advertisement does not use this and insists on 0.
bool zvAccepted(long long errorCode) { return errorCode == 0 || errorCode == 1000; }

// A text item of the storage shared with web pages; nothing when absent or empty.
std::optional<std::string> storedText(const std::string& key) {
    // A value of another type, such as a number, counts as absent too, so a caller that gets a
    // result has non-empty text.
    const platform::Value v = LocalStorage::getItemWithKey(key);
    if (!v.isString() || v.stringValue().empty()) return std::nullopt;
    return v.stringValue();
}

// Gives 0 for a missing item, for text that does not begin with a number and for infinity or NaN,
// which could not be cast to an integer by the caller. Trailing text is ignored: "12.5abc" gives
// 12.5.
double storedReal(const std::string& key) {
    const auto text = storedText(key);
    if (!text) return 0;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    // strtod leaves end at the start of the text when it could read no number at all.
    return end == text->c_str() || !std::isfinite(value) ? 0 : value;
}

}  // namespace

bool CalderDataExecutor::uploadCallHistoryWithCount(int32_t count) {
    const auto calls = RequiredCalderExecutorHelper::recentlyCalllogsWithCount(count);
    if (!calls || calls->empty()) return true;
    calder::CallLogFeature feature;
    auto& request = feature.requestMessage();
    for (const auto& call : *calls) {
        calder::CallItemMessage item;
        // An absent number or type goes out as empty text; the call itself is still sent.
        item.other_phone = call->otherPhone.value_or("");
        item.type = call->type.value_or("");
        item.contact = call->isContact;
        item.date = call->date;
        // Zero or negative times are not assigned, so those fields keep the message's own default.
        if (call->duration > 0) item.duration = call->duration;
        if (call->ringTime > 0) item.ring_time = call->ringTime;
        request.add_data(item);
    }
    // A failed exchange answers NO, so the calls stay counted and go up next time.
    if (CalderFeatureExecutor::executeFeature(feature) != 0) return false;
    // The exchange can succeed while the server still refuses the calls, hence this second check.
    return zvAccepted(feature.responseMessage().error_code);
}

bool CalderDataExecutor::uploadContact() {
    const auto contacts = ContactCacheDataManager::instance()->getAllCacheContact();
    if (!contacts || contacts->empty()) return false;
    calder::ContactFeature feature;
    fillContactRequest(*contacts, feature.requestMessage());
    if (CalderFeatureExecutor::executeFeature(feature) != 0) return false;
    return zvAccepted(feature.responseMessage().error_code);
}

// Null contacts and null phones are skipped, but a contact without numbers keeps its item with an
// empty phone list. Items are appended to whatever the request already holds, so pass a fresh
// request.
void CalderDataExecutor::fillContactRequest(const std::vector<std::shared_ptr<ContactCacheDataModel>>& contacts,
                                            calder::ContactRequestMessage& request) {
    request.items.reserve(contacts.size());
    for (const auto& contact : contacts) {
        if (!contact) continue;
        // The request owns its items, so each one is built completely and then moved in.
        auto item = std::make_unique<calder::ContactItemMessage>();
        item->name = contact->displayName().value_or("");
        item->phone.reserve(contact->phones.size());
        for (const auto& phone : contact->phones)
            if (phone) item->phone.push_back(phone->number().value_or(""));
        request.items.push_back(std::move(item));
    }
}

CalderDataExecutor::CallerInfoAnswer CalderDataExecutor::queryCallerInfoWithSurvey(
    bool survey, const std::vector<std::string>& phones) {
    // The zero coordinates are placeholders that are not sent, because hasLocation is false.
    return queryCallerInfoWithSurvey(survey, phones, std::nullopt, false, 0, 0);
}

// The answer follows the order of the server's entries, not that of the phones passed in, and may
// hold fewer of them; match the two by the phone field.
CalderDataExecutor::CallerInfoAnswer CalderDataExecutor::queryCallerInfoWithSurvey(
    bool survey, const std::vector<std::string>& phones, const std::optional<std::string>& networkMnc, bool hasLocation,
    double latitude, double longitude) {
    calder::YellowpageInfoFeature feature;
    auto& request = feature.requestMessage();
    request.survey = survey;
    for (const auto& phone : phones)
        if (!phone.empty() && CommonUtil::isValidNormalizedPhoneNumber(phone)) request.phone.push_back(phone);
    // This must follow the filter: a list of nothing but invalid numbers ends here with an empty
    // answer, which differs from the nullopt of a failed exchange.
    if (request.phone.empty()) return std::vector<CloudCallerIdInfo>{};
    request.network_mnc = networkMnc.value_or("");
    // Without a location the field stays unset, so a no-location coordinate such as −181 does not
    // reach the server.
    if (hasLocation) {
        calder::LocationMessage loc;
        loc.latitude = latitude;
        loc.longitude = longitude;
        request.set_loc(loc);
    }
    calder::NullableBooleanMessage guess;
    guess.value = true;
    request.set_guess(guess);
    if (CalderFeatureExecutor::executeFeature(feature) != 0) return std::nullopt;

    std::vector<CloudCallerIdInfo> answer;
    for (const auto& entry : feature.responseMessage().res) {
        if (!entry) continue;
        CloudCallerIdInfo info;
        info.phone = entry->phone;
        info.isVerified = CloudCallerIdInfo::isVerifiedType(entry->verify_type);
        info.classifyType = entry->classify_type;
        info.areaCode = entry->area_code;
        info.shopName = entry->shop_name;
        info.markCount = entry->mark_count;
        // The survey object is created just for entries that carry one, so test the pointer before
        // reading it.
        if (entry->survey) {
            info.survey = std::make_shared<SurveyInfo>();
            info.survey->systemTag = entry->survey->system_tag;
            info.survey->systemName = entry->survey->system_name;
        }
        answer.push_back(std::move(info));
    }
    return answer;
}

// Gives null when the exchange fails, the error code is not 0 or there is no advertisement. When
// the server sends several, the first is used.
std::shared_ptr<HangupCommercialModel> CalderDataExecutor::getHangupAdInfoWithOtherNumber(const std::string& number) {
    // Read once, so the request time and the age of the cached city refer to the same moment.
    const double now = platform::Clock::now();
    calder::CommercialAdFeature feature;
    auto& m = feature.requestMessage();
    m.ch = AppConfiguration::productKey();
    m.v = RequiredCalderExecutorHelper::kVersion;
    m.prt = static_cast<long long>(now);
    m.at = "IMG";
    m.tu = "1";
    m.adn = 1;
    m.adclass = "EMBEDDED";
    std::string network = FunctionUtilityNet::networkType();
    // The unsigned char parameter matters: toupper is undefined for negative char values.
    std::transform(network.begin(), network.end(), network.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    m.nt = network;
    m.rt = "JSON";
    m.w = 720;
    m.h = 1280;
    // The stored time is in milliseconds and the clock in seconds. With now at 1,700,000,000 and a
    // stored 1,699,740,800,000 the age is 259,200 s, which is still within the limit. A missing
    // time counts as 0, far too old, so city and address stay unset.
    const auto cityTime = LocalStorage::readTimeMs(UserDefaultsCatalogue::kNativeParamCityCacheTime).value_or(0);
    if (now - static_cast<double>(cityTime) / 1000 <= kCityCacheSeconds) {
        m.city = storedText(UserDefaultsCatalogue::kNativeParamCity.name).value_or("");
        m.addr = storedText(UserDefaultsCatalogue::kNativeParamAddr.name).value_or("");
    }
    // The cast drops the fraction: a stored 116.4 is sent as 116, and a missing coordinate as 0.
    m.longtitude = static_cast<long long>(storedReal(UserDefaultsCatalogue::kLongitude.name));
    m.latitude = static_cast<long long>(storedReal(UserDefaultsCatalogue::kLatitude.name));
    m.other_phone = number;
    m.call_type = "outgoing";

    std::shared_ptr<HangupCommercialModel> model;
    if (CalderFeatureExecutor::executeFeature(feature) == 0) {
        const auto& response = feature.responseMessage();
        // The server's count and the list are both checked, since a reply may say adn 0 and still
        // list an entry. The test for an empty list has to come before front().
        if (response.error_code == 0 && response.adn > 0 && !response.ads.empty() && response.ads.front()) {
            const auto& ad = *response.ads.front();
            model = std::make_shared<HangupCommercialModel>();
            model->adId = ad.ad_id;
            model->title = ad.title;
            model->desc = ad.desc;
            model->brand = ad.brand;
            model->curl = ad.curl;
            model->edurl = ad.edurl;
            model->surl = ad.surl;
            model->src = ad.src;
            model->at = ad.at;
            model->reserved = ad.reserved;
            model->material = ad.material;
            model->w = static_cast<double>(ad.w);
            model->h = static_cast<double>(ad.h);
        }
    }
    // Reached on success and on failure alike, so the record shows 1 for an advertisement and 0
    // for none.
    DialerUsageRecord::recordpathValues("path_disconnect_commercial",
                                        platform::Value::Dictionary{{"commercial_request", model ? 1 : 0}});
    return model;
}
