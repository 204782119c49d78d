// The account service's replies as the application reads them: the first byte picks the
// reply (0 the wallet's account figures, 1 a task bonus, 2 a login, 3 a call complaint),
// the rest is the body. Nothing may crash, and nothing but a success may carry figures.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "calder/ServiceResult.h"
#include "app/net/AccountReplies.h"
#include "calder/Services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 4) {
    case 0: {
        calder::VoipC2CAccountFeature feature;
        accountreplies::readBody(feature, body);
        const auto wallet = accountreplies::walletOf(feature, 1700000000);
        if (wallet.info && wallet.resultCode != calder::code(calder::ServiceResult::Success)) std::abort();
        break;
    }
    case 1: {
        calder::TaskBonusFeature feature;
        const auto reply = accountreplies::taskBonusOf(feature, accountreplies::readBody(feature, body));
        if (reply.bonus != 0 && reply.code != calder::code(calder::ServiceResult::Success)) std::abort();
        break;
    }
    case 2: {
        calder::RegisterFeature feature;
        const auto login = accountreplies::loginOf(feature, accountreplies::readBody(feature, body));
        if (login.secret && login.code != calder::code(calder::ServiceResult::Success)) std::abort();
        break;
    }
    default: {
        calder::VoipFeedbackFeature feature;
        (void)accountreplies::feedbackCodeOf(feature, accountreplies::readBody(feature, body));
        break;
    }
    }
    return 0;
}
