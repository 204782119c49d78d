#pragma once
// The executor's services that send the call history and contacts, ask about numbers and
// fetch the hang-up page's advertisement. Each is one synchronous exchange on the calling
// thread; never call them on the main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CloudCallerIdInfo;
struct HangupCommercialModel;
class ContactCacheDataModel;
namespace calder {
class ContactRequestMessage;
}

class CalderDataExecutor {
public:
    // The newest `count` calls (−1 all). YES when there are none or the server took them;
    // NO when the exchange failed or the server refused them, so they are sent again.
    [[nodiscard]] static bool uploadCallHistoryWithCount(int32_t count);
    // The whole contact cache; NO, unsent, when it is empty.
    [[nodiscard]] static bool uploadContact();
    // One item per contact: its name and every number, in the cache's order.
    static void fillContactRequest(const std::vector<std::shared_ptr<ContactCacheDataModel>>& contacts,
                                   calder::ContactRequestMessage& request);

    using CallerInfoAnswer = std::optional<std::vector<CloudCallerIdInfo>>;
    // Valid numbers only; none valid gives an empty list without an exchange; a failed
    // exchange gives nothing.
    static CallerInfoAnswer queryCallerInfoWithSurvey(bool survey, const std::vector<std::string>& phones);
    static CallerInfoAnswer queryCallerInfoWithSurvey(bool survey, const std::vector<std::string>& phones,
                                                      const std::optional<std::string>& networkMnc, bool hasLocation,
                                                      double latitude, double longitude);

    static std::shared_ptr<HangupCommercialModel> getHangupAdInfoWithOtherNumber(const std::string& number);
    // The city and address cache time is in seconds; older than this, they are not sent.
    static constexpr double kCityCacheSeconds = 259200.0;
};
