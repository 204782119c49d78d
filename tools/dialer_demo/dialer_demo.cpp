// A console walk through the dial pad: for every key pressed, what the dial pad's search
// lists (contacts by T9 digits, spelling or initials of their names, then by the typed
// digits inside their numbers, then call-history numbers) and what the number layer
// makes of the typed text as a number.
//
//   dialer_demo [keys...]      e.g. dialer_demo 94 9426 13800138000 01062345678
// Keys are 0-9 * # + and letters; without arguments a Beijing number is typed.
//
// Each argument is typed key by key into an empty dial pad. The device is a fresh
// temporary folder, removed on exit; the SIM is China Mobile at home in Beijing.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/testing/ContactNumbersLink.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/search/SearchItemModel.h"
#include "app/search/TallisEngine.h"
#include "app/dialer/search/ZVSearchFrontEnds.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/numbers/MagicUltis.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Text.h"
#include "platform/telephony/Telephony.h"

namespace {

struct SampleContact {
    int id;
    const char* name;
    std::vector<const char*> numbers;
};

// The sample address book: Chinese names with polyphonic characters (曾 zeng/ceng,
// 单 shan/dan, 长 zhang/chang, 重 chong/zhong), Latin names and mixed ones.
const std::vector<SampleContact> kBook = {
    {1, "曾小贤", {"13800138000", "010-62345678"}},
    {2, "单田芳", {"13912345678"}},
    {3, "张伟", {"135 1234 5678", "021-62345678"}},
    {4, "李娜", {"18612345678"}},
    {5, "王小明", {"15011112222", "0755-83765566"}},
    {6, "欧阳娜娜", {"13366668888"}},
    {7, "长孙无忌", {"13700001111"}},
    {8, "重庆小面", {"023-63456789"}},
    {9, "John Smith", {"+1 415 555 2671"}},
    {10, "Alice Wang", {"13822223333", "+86 10 8888 6666", "4008123123"}},
    {11, "陈 Lily", {"18888889999"}},
    {12, "Xiao 曾", {"15900001234"}},
};

// The sample book in the contact cache and the search engine, searched key by key
// through the dial pad's search front end on its own search thread.
class SampleBook : public ZVSearchResponse {
public:
    SampleBook() {
        auto cache = ContactCacheDataManager::instance();
        auto engine = TallisEngine::instance();
        int32_t phoneId = 0;
        for (const auto& c : kBook) {
            ContactCacheDataModel::Phones phones;
            for (const char* n : c.numbers) phones.push_back(std::make_shared<PhoneDataModel>(std::string(n)));
            cache->addItemByID(ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(c.id, c.name, 0, phones));
            engine->addContactToEngineFullNameHasNumber(c.id, std::string(c.name), !c.numbers.empty());
            for (const char* n : c.numbers) {
                engine->addNumberToContactWithNumberWithPhoneID(c.id, std::string(n), ++phoneId);
                NumberPersonMappingModel::setPersonID(c.id, PhoneNumber::getNormalizedNumberOf(n));
            }
        }
        search_ = std::make_shared<ZVDailerSearch>(0, 0);
        thread_ = std::make_unique<SearchEngineThread>(search_, this);
        thread_->start();
    }
    ~SampleBook() override { thread_->stopRunLoop(); }

    void searchDidFinish(const std::shared_ptr<SearchResultModel>& result) override { last_ = result; }

    void show(const std::string& keys) {
        last_.reset();
        thread_->addQueryContent(keys);
        if (!platform::pumpUntil([&] { return last_ && last_->searchKey == keys; })) {
            std::printf("    (no answer)\n");
            return;
        }
        const auto rows = last_->resultsOf<SearchItemModel>();
        size_t shown = 0;
        for (const auto& row : rows) {
            if (shown++ == 8) break;
            if (row->personID > 0 && row->attributeID == 0)
                std::printf("    %s: by name; %s\n", marked(row->name, row->hitNameInfo).c_str(), row->number.c_str());
            else if (row->personID > 0)
                std::printf("    %s: by number %s\n", row->name.c_str(), row->number.c_str());
            else
                std::printf("    call history: %s\n", row->number.c_str());
        }
        if (rows.size() > 8) std::printf("    ... %zu more\n", rows.size() - 8);
        if (rows.empty()) std::printf("    (no contact)\n");
    }

private:
    // The name with its matched parts in brackets; hits are (start, length) pairs.
    static std::string marked(const std::string& utf8, const std::vector<int32_t>& hits) {
        const std::u16string name = platform::text::toUtf16(utf8);
        std::vector<bool> hit(name.size(), false);
        for (size_t i = 0; i + 1 < hits.size(); i += 2)
            for (int k = hits[i]; k < hits[i] + hits[i + 1] && k < static_cast<int>(name.size()); ++k)
                if (k >= 0) hit[static_cast<size_t>(k)] = true;
        std::u16string out;
        for (size_t i = 0; i < name.size(); ++i) {
            if (hit[i] && (i == 0 || !hit[i - 1])) out += u'[';
            out += name[i];
            if (hit[i] && (i + 1 == name.size() || !hit[i + 1])) out += u']';
        }
        return platform::text::fromUtf16(out);
    }

    std::shared_ptr<ZVDailerSearch> search_;
    std::unique_ptr<SearchEngineThread> thread_;
    std::shared_ptr<SearchResultModel> last_;
};

void showNumber(const std::string& typed) {
    auto facade = PhoneNumber::sharedInstance();
    auto settings = SmartDailerSettingModel::settings();
    std::printf("    number: normalised %s, shown as %s", facade->getNormalizedNumber(typed).c_str(),
                FormatPhoneNumber::formatPhoneNumber(typed).c_str());
    if (auto attribution = facade->getNumberAttribution(typed); attribution && !attribution->empty())
        std::printf(", from %s", attribution->c_str());
    std::printf("\n");
    auto rules = facade->getSuggestionsNumberAutoDialSmartDialAdviceRoamingInternationalRoaming(
        typed, settings->isAutoDialEnabled(), settings->isSmartDialAdviceEnabled(), settings->isRoaming(),
        settings->isInternationalRoaming());
    if (!rules || rules->empty()) return;
    std::printf("    dial as:");
    for (const auto& rule : *rules)
        std::printf(" [%s: %s]", rule->name.value_or("?").c_str(), rule->number.value_or(typed).c_str());
    std::printf("\n");
}

// A fresh device folder for the run, removed on exit.
class TemporaryDevice {
public:
    TemporaryDevice() {
        char folder[] = "/tmp/dialer-demo-XXXXXX";
        if (!mkdtemp(folder)) {
            std::perror("dialer_demo: cannot make a device folder");
            std::exit(1);
        }
        home_ = folder;
        platform::Device::setHomeDirectory(home_);
        platform::Localization::reload();
    }
    ~TemporaryDevice() {
        SmartDailerSettingModel::waitForRenormalisation();
        platform::pumpUntilIdle();
        MagicUltis::instance()->clearCache();  // closes the attribution data
        platform::Files::remove(home_);
    }

private:
    std::string home_;
};

// Keys of the dial pad, and letters for a spelled query.
bool isKeySequence(const std::string& keys) {
    if (keys.empty()) return false;
    for (char c : keys)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '*' && c != '#' && c != '+') return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> keys(argv + 1, argv + argc);
    if (keys.empty()) keys = {"01062345678"};
    for (const std::string& k : keys) {
        if (isKeySequence(k)) continue;
        std::fprintf(stderr,
                     "dialer_demo: \"%s\" is not a sequence of dial-pad keys (0-9 * # + or letters)\n"
                     "usage: dialer_demo [keys...]\n",
                     k.c_str());
        return 2;
    }

    // The number layer asks the contact cache who owns a number, as in the application;
    // made first, so that it outlives the device's wait for the renormalisations.
    ContactNumbersLink contactNumbers;
    TemporaryDevice device;
    platform::Carrier carrier;
    carrier.mobileCountryCode = "460";
    carrier.mobileNetworkCode = "00";
    platform::Telephony::setCarrier(carrier);
    auto facade = PhoneNumber::sharedInstance();
    facade->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming("46000", "46000", "10", false);

    SmartDailerSettingModel::settings()->setSmartDialAdviceEnabled(true);  // the user asks for dialling advice
    auto profile = facade->getActiveProfile();
    std::printf("SIM 46000 (%s), resident area code 10, not roaming; dialling advice on, profile %s\n",
                facade->getAreaCountryInfo().c_str(), profile ? profile->name.value_or("?").c_str() : "(none)");
    platform::Clock::install(std::make_shared<platform::FakeClock>());  // the short-keyword delays pass at once
    SampleBook book;
    std::printf("%zu contacts in the address book\n", kBook.size());

    for (const std::string& sequence : keys) {
        std::printf("\n== typing %s\n", sequence.c_str());
        for (size_t n = 1; n <= sequence.size(); ++n) {
            std::string typed = sequence.substr(0, n);
            std::printf("  [%s]\n", typed.c_str());
            book.show(typed);
            showNumber(typed);
        }
    }
    return 0;
}
