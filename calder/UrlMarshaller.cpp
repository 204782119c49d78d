#include "calder/UrlMarshaller.h"

#include "calder/Messages.h"
#include "calder/ValueText.h"

namespace calder {
namespace {

using Writer = void (*)(const MessageBase& message, const char* key, std::string& out);

struct QueryKey {
    const char* key;
    Writer write;
};

struct QueryClass {
    const char* name;
    std::vector<QueryKey> keys;
};

template <auto M>
const auto& get(const MessageBase& m) {
    using C = typename detail::MemberOf<decltype(M)>::Class;
    return static_cast<const C&>(m).*M;
}

void pair(const char* key, const std::string& value, std::string& out) {
    out += key;
    out += '=';
    out += value;
}

// Always written.
template <auto M>
void text(const MessageBase& m, const char* k, std::string& out) {
    pair(k, percentEncode(get<M>(m)), out);
}
template <auto M>
void boolean(const MessageBase& m, const char* k, std::string& out) {
    pair(k, boolToString(get<M>(m)), out);
}
template <auto M>
void signedNumber(const MessageBase& m, const char* k, std::string& out) {
    pair(k, int64ToString(get<M>(m)), out);
}
template <auto M>
void unsignedNumber(const MessageBase& m, const char* k, std::string& out) {
    pair(k, uint64ToString(get<M>(m)), out);
}
template <auto M>
void decimal(const MessageBase& m, const char* k, std::string& out) {
    pair(k, doubleToString(get<M>(m)), out);
}

// Left out when empty or absent.
template <auto M>
void textIfSet(const MessageBase& m, const char* k, std::string& out) {
    if (!get<M>(m).empty()) text<M>(m, k, out);
}
template <auto M>
void optBoolean(const MessageBase& m, const char* k, std::string& out) {
    if (const auto& o = get<M>(m)) pair(k, boolToString(o->value), out);
}
template <auto M>
void optSigned(const MessageBase& m, const char* k, std::string& out) {
    if (const auto& o = get<M>(m)) pair(k, int64ToString(o->value), out);
}
template <auto M>
void optDecimal(const MessageBase& m, const char* k, std::string& out) {
    if (const auto& o = get<M>(m)) pair(k, doubleToString(o->value), out);
}
// A number of the nested cell, unsigned; left out when the cell or the number is absent.
template <auto Cell, auto N>
void cellUnsigned(const MessageBase& m, const char* k, std::string& out) {
    const auto& cell = get<Cell>(m);
    if (!cell) return;
    if (const auto& o = (*cell).*N) pair(k, uint64ToString(o->value), out);
}
// A coordinate of the nested location; left out when the location is absent.
template <auto Loc, auto N>
void locDecimal(const MessageBase& m, const char* k, std::string& out) {
    const auto& loc = get<Loc>(m);
    if (loc) pair(k, doubleToString((*loc).*N), out);
}
// One pair per non-empty number, joined by '&'.
template <auto M>
void phoneList(const MessageBase& m, const char* k, std::string& out) {
    bool first = true;
    for (const std::string& phone : get<M>(m)) {
        if (phone.empty()) continue;
        if (!first) out += '&';
        first = false;
        pair(k, percentEncode(phone), out);
    }
}

using YI = YellowpageInfoRequestMessage;
using YI2 = YellowpageInfo2RequestMessage;
using LR = LocationRequestMessage;
using YS = YellowpageSearchRequestMessage;
using CA = CommercialAdRequestMessage;
using Cell = CellInfoMessage;
using Loc = LocationMessage;

const std::vector<QueryClass>& queryClasses() {
    static const std::vector<QueryClass> classes = {
        {"YellowpageInfoRequestMessage",
         {{"survey", boolean<&YI::survey>},
          {"need_slots", boolean<&YI::need_slots>},
          {"need_promotion", boolean<&YI::need_promotion>},
          {"need_advertisement", boolean<&YI::need_advertisement>},
          {"guess", optBoolean<&YI::guess>},
          {"network_mnc", textIfSet<&YI::network_mnc>},
          {"lac", cellUnsigned<&YI::cell, &Cell::lac>},
          {"cid", cellUnsigned<&YI::cell, &Cell::cid>},
          {"base_id", cellUnsigned<&YI::cell, &Cell::base_id>},
          {"roaming", optBoolean<&YI::roaming>},
          {"latitude", locDecimal<&YI::loc, &Loc::latitude>},
          {"longitude", locDecimal<&YI::loc, &Loc::longitude>},
          {"phone", phoneList<&YI::phone>}}},
        {"YellowpageInfo2RequestMessage",
         {{"network_mnc", textIfSet<&YI2::network_mnc>},
          {"lac", cellUnsigned<&YI2::cell, &Cell::lac>},
          {"cid", cellUnsigned<&YI2::cell, &Cell::cid>},
          {"base_id", cellUnsigned<&YI2::cell, &Cell::base_id>},
          {"roaming", optBoolean<&YI2::roaming>},
          {"latitude", locDecimal<&YI2::loc, &Loc::latitude>},
          {"longitude", locDecimal<&YI2::loc, &Loc::longitude>},
          {"other_phone", text<&YI2::other_phone>},
          {"this_phone", textIfSet<&YI2::this_phone>},
          {"type", text<&YI2::type>},
          {"call_type", text<&YI2::call_type>},
          {"sim_mnc", textIfSet<&YI2::sim_mnc>},
          {"contact", boolean<&YI2::contact>},
          {"date", signedNumber<&YI2::date>},
          {"duration", signedNumber<&YI2::duration>},
          {"ring_time", signedNumber<&YI2::ring_time>},
          {"ending_call", signedNumber<&YI2::ending_call>}}},
        {"LocationRequestMessage",
         {{"ip", textIfSet<&LR::ip>},
          {"latitude", optDecimal<&LR::latitude>},
          {"longitude", optDecimal<&LR::longitude>},
          {"lac", optSigned<&LR::lac>},
          {"cid", optSigned<&LR::cid>},
          {"base_id", optSigned<&LR::base_id>}}},
        {"VoipC2CAccountRequestMessage",
         {{"_channel_code", text<&VoipC2CAccountRequestMessage::_channel_code>},
          {"_new_account", signedNumber<&VoipC2CAccountRequestMessage::_new_account>}}},
        {"MapClientIDRequestMessage", {{"clientid", text<&MapClientIDRequestMessage::clientid>}}},
        {"YellowpageSearchRequestMessage",
         {{"input", text<&YS::input>},
          {"latitude", decimal<&YS::latitude>},
          {"longitude", decimal<&YS::longitude>},
          {"city", text<&YS::city>},
          {"count", signedNumber<&YS::count>},
          {"ref", text<&YS::ref>},
          {"lac", unsignedNumber<&YS::lac>},
          {"cid", unsignedNumber<&YS::cid>},
          {"captcha_id", text<&YS::captcha_id>},
          {"captcha", text<&YS::captcha>},
          {"client_version", text<&YS::client_version>},
          {"zip_version", text<&YS::zip_version>},
          {"api_level", text<&YS::api_level>}}},
        {"TaskBonusRequestMessage",
         {{"_event_id", signedNumber<&TaskBonusRequestMessage::_event_id>},
          {"_type", signedNumber<&TaskBonusRequestMessage::_type>}}},
        {"CommercialAdRequestMessage",
         {{"ch", text<&CA::ch>},
          {"v", text<&CA::v>},
          {"prt", signedNumber<&CA::prt>},
          {"at", text<&CA::at>},
          {"tu", text<&CA::tu>},
          {"adn", signedNumber<&CA::adn>},
          {"adclass", text<&CA::adclass>},
          {"nt", text<&CA::nt>},
          {"rt", text<&CA::rt>},
          {"w", signedNumber<&CA::w>},
          {"h", signedNumber<&CA::h>},
          {"city", text<&CA::city>},
          {"addr", text<&CA::addr>},
          {"longtitude", signedNumber<&CA::longtitude>},
          {"latitude", signedNumber<&CA::latitude>},
          {"other_phone", text<&CA::other_phone>},
          {"call_type", text<&CA::call_type>}}},
    };
    return classes;
}

const QueryClass* findQueryClass(const MessageBase& message) {
    const std::string name = message.className();
    for (const QueryClass& c : queryClasses())
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace

bool UrlMarshaller::queryKeys(const MessageBase& message, std::vector<std::string>& keys) {
    const QueryClass* c = findQueryClass(message);
    if (!c) return false;
    for (const QueryKey& k : c->keys) keys.emplace_back(k.key);
    return true;
}

bool UrlMarshaller::writeQueryField(const MessageBase& message, const std::string& key, std::string& out) {
    const QueryClass* c = findQueryClass(message);
    if (!c) return false;
    for (const QueryKey& k : c->keys) {
        if (key == k.key) {
            k.write(message, k.key, out);
            return true;
        }
    }
    return false;
}

bool UrlMarshaller::marshal(const MessageBase& message, std::string& text) {
    std::vector<std::string> keys;
    if (!queryKeys(message, keys)) return false;
    bool first = true;
    for (const std::string& key : keys) {
        std::string pairText;
        if (!writeQueryField(message, key, pairText)) return false;
        if (pairText.empty()) continue;
        text += first ? '?' : '&';
        text += pairText;
        first = false;
    }
    return true;
}

bool UrlMarshaller::unmarshal(const std::string&, MessageBase&) { return false; }

}  // namespace calder
