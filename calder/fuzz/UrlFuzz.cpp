// Fuzz entry point of the URL writer: the first byte picks one of the request
// classes with a query form, the rest is read into it as JSON and the message
// is written as a query.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calder/JsonMarshaller.h"
#include "calder/MessageBase.h"
#include "calder/UrlMarshaller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const names[] = {
        "YellowpageInfoRequestMessage", "YellowpageInfo2RequestMessage", "LocationRequestMessage",
        "VoipC2CAccountRequestMessage", "MapClientIDRequestMessage",     "YellowpageSearchRequestMessage",
        "TaskBonusRequestMessage",      "CommercialAdRequestMessage",
    };
    const calder::MessageClass* cls = calder::findMessageClass(names[data[0] % 8]);
    std::unique_ptr<calder::MessageBase> message = cls->create();
    calder::JsonMarshaller json;
    json.unmarshal(std::string(reinterpret_cast<const char*>(data + 1), size - 1), *message);
    calder::UrlMarshaller url;
    std::string query;
    url.marshal(*message, query);
    return 0;
}
