/*
 * Fills the simulated phone with sample content, mostly through the application's own stores, so
 * that its screens have something to show. prepare() sets up the carrier and address book access
 * on each call and, when asked to fill, adds the first-run settings, a skin, camera pictures,
 * people and favourites. writeCalls() and writeServiceAccounts() add history dated back from the
 * caller's time. Each step reports failure by returning false with a reason if error is not null,
 * and what was stored before it stays. After touching the application's database each of them
 * resets the shared DataBaseModel instance, whether or not the writes succeeded.
 */
#include "tools/phonesim/SampleDevice.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "app/calllog/CallLog.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/contacts/FavoritesDBA.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/serviceaccounts/PublicNumberProvider.h"
#include "app/shell/DefaultsMigration.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/addressbook/AddressBook.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/kits/PhotoAlbum.h"
#include "platform/telephony/Telephony.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

namespace phonesim {

namespace ab = platform::ab;

namespace {

// Numbers are kept as people type them, with spaces, dashes or a country code, while the calls
// below use bare digits. The order of the table matters: prepare() picks its favourites by index.
struct SamplePerson {
    const char* last;
    const char* first;
    std::vector<const char*> numbers;
};

// Chinese names with polyphonic characters, Latin names and mixed ones.
const std::vector<SamplePerson> kPeople = {
    {"曾", "小贤", {"13800138000", "010-62345678"}},
    {"单", "田芳", {"13912345678"}},
    {"张", "伟", {"135 1234 5678", "021-62345678"}},
    {"李", "娜", {"18612345678"}},
    {"王", "小明", {"15011112222", "0755-83765566"}},
    {"欧阳", "娜娜", {"13366668888"}},
    {"长孙", "无忌", {"13700001111"}},
    {"重庆", "小面", {"023-63456789"}},
    {"Smith", "John", {"+1 415 555 2671"}},
    {"Wang", "Alice", {"13822223333", "+86 10 8888 6666", "4008123123"}},
    {"陈", "Lily", {"18888889999"}},
    {"曾", "Xiao", {"15900001234"}},
};

// Some numbers match a sample person in another spelling: 02162345678 is the 021-62345678 of the
// third person. 10086 belongs to none of them. Missed calls have a duration of 0.
struct SampleCall {
    const char* number;
    int type;      // CallLogDataModel::CallType
    bool free;     // a free call over the network
    int duration;  // seconds
    double hoursAgo;
};

const std::vector<SampleCall> kCalls = {
    {"13512345678", CallLogDataModel::kOutgoing, false, 125, 1.5},
    {"13800138000", CallLogDataModel::kMissed, false, 0, 5},
    {"10086", CallLogDataModel::kOutgoing, false, 40, 20},
    {"18612345678", CallLogDataModel::kIncoming, false, 310, 27},
    {"13912345678", CallLogDataModel::kOutgoing, true, 610, 30},
    {"02162345678", CallLogDataModel::kIncoming, false, 55, 50},
    {"15011112222", CallLogDataModel::kMissed, false, 0, 52},
    {"4008123123", CallLogDataModel::kOutgoing, false, 200, 75},
    {"13366668888", CallLogDataModel::kIncoming, true, 95, 98},
};

// A picture of one colour (with a pale band for a preview), written at scale 2.
bool writeSkinPicture(const std::string& path, platform::Size size, unsigned rgb, bool band) {
    // The size is in points, so the file has twice as many pixels each way: {0.5, 65} gives 1 by
    // 130 and {135, 80} gives 270 by 160.
    platform::ImageContext::begin(size, false, 2);
    auto* ctx = platform::GraphicsContext::current();
    ctx->setFillColor(platform::Color::fromRGB(rgb));
    ctx->fillRect({0, 0, size.width, size.height});
    ctx->setFillColor(platform::Color::fromRGB(0xFFFFFF, 0.8));
    // On the 135 by 80 icon the band starts at (13.5, 28) and measures 108 by 8.
    if (band) ctx->fillRect({size.width * 0.1, size.height * 0.35, size.width * 0.8, size.height * 0.1});
    // Taken while the context is still current; end() then runs on success and failure alike, so
    // that each begin() has its match.
    auto image = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    return image && image->writePNG(path);
}

// A second skin, as if downloaded: "Ocean", teal headers over pale backgrounds.
bool writeSampleSkin(std::string* error) {
    using Dict = platform::Value::Dictionary;
    const std::string dir = platform::Files::join(ZVDialerResourceManager::downloadSkinPath(), "ocean");
    // The results are not looked at here: a folder that could not be made shows up as a failed
    // write below.
    platform::Files::createDirectories(dir + "/styles");
    platform::Files::createDirectories(dir + "/images");
    // The icon is given by its bare file name, which must match the picture written into images
    // below.
    const Dict info{{"id", "sample.skin.ocean"},
                    {"theme_name_en_us", "Ocean"},
                    {"theme_name_zh_cn", "海洋"},
                    {"version", 5300},
                    {"icon", "ocean_icon@2x.png"}};
    const Dict styles{
        {"defaultHeaderBackground_color", "0x00796B"},
        {"defaultBackground_color", "0xE0F2F1"},
        {"defaultHeaderView_style",
         Dict{{"backgroundColor_color", "defaultHeaderBackground_color"}, {"backgroundImage", "ocean_header@2x.png"}}},
        // Page titles in white on the teal headers.
        {"defaultUILabel_style", Dict{{"backgroundColor_color", "clearColor"}, {"textColor_color", "0xFFFFFF"}}},
        {"dialerView_callAndDeleteBarBackImage_style", Dict{{"backgroundColor", "0xE0F2F1"}}},
        {"theme_headtabbar_style", Dict{{"backgroundColor", "clearColor"},
                                        {"fisrtTabButton_backgroundImage", "theme_tab@2x.png"},
                                        {"firstTabButton_backgroundImage_ht", "theme_tab_ht@2x.png"},
                                        {"lastTabButton_backgroundImage", "theme_tab@2x.png"},
                                        {"lastTabButton_backgroundImage_ht", "theme_tab_ht@2x.png"},
                                        {"selectedButtonColor", "0x00796B"},
                                        {"unselectedButtonColor", "0xFFFFFF"}}},
    };
    // The chain stops at the first failure; files written before it are left in place.
    const bool ok = platform::PropertyList::writeFile(dir + "/info.plist", platform::Value(info)) &&
                    platform::PropertyList::writeFile(dir + "/styles/style.plist", platform::Value(styles)) &&
                    // The header picture is a strip one pixel wide, stretched across the header.
                    writeSkinPicture(dir + "/images/ocean_header@2x.png", {0.5, 65}, 0x00796B, false) &&
                    writeSkinPicture(dir + "/images/ocean_icon@2x.png", {135, 80}, 0x26A69A, true);
    if (!ok && error) *error = "the sample skin cannot be written";
    return ok;
}

// The camera roll's pictures: landscapes of sky, sun and ground in a few lights (400 by 300
// pixels), written as the phone names its photos.
bool writeSamplePictures(std::string* error) {
    // Colours as 0xRRGGBB. The sky fades from sky at the top to skyLow at the horizon.
    struct Scene {
        unsigned sky, skyLow, ground, sun;
    };
    const Scene kScenes[] = {
        {0x4A90D9, 0xBFE3FF, 0x5A9E4B, 0xFFD54F}, {0xF57C00, 0xFFE0B2, 0x6D4C41, 0xFFF176},
        {0x1A237E, 0x5C6BC0, 0x263238, 0xECEFF1}, {0x81D4FA, 0xE1F5FE, 0xC8A165, 0xFFEB3B},
        {0x7B1FA2, 0xF8BBD0, 0x33691E, 0xFFCC80}, {0x90A4AE, 0xECEFF1, 0x2E7D32, 0xFFFFFF},
    };
    const std::string dir = platform::PhotoAlbum::cameraRollDirectory();
    platform::Files::createDirectories(dir);
    // Numbers both the file and the sun's position, so it is advanced only once the picture is
    // drawn.
    int n = 1;
    for (const auto& scene : kScenes) {
        const platform::Size size{400, 300};
        // At scale 1 a point is a pixel, so the file really is 400 by 300.
        platform::ImageContext::begin(size, true, 1);
        auto* ctx = platform::GraphicsContext::current();
        // The gradient ends at y = 200, where the ground begins and covers the lowest 100 rows.
        ctx->fillLinearGradient({0, 0, 400, 200}, {0, 0}, {0, 200}, platform::Color::fromRGB(scene.sky),
                                platform::Color::fromRGB(scene.skyLow));
        ctx->setFillColor(platform::Color::fromRGB(scene.sun));
        ctx->beginPath();
        // The sun moves 40 to the right in each picture: its left edge is at 100 in the first and
        // 300 in the sixth, where its right edge at 370 is still inside the 400. Its lower edge at
        // y = 120 stays clear of the horizon. A longer table would push it out of the picture from
        // the eighth scene on.
        ctx->addEllipse({60.0 + 40 * n, 50, 70, 70});
        ctx->drawPath(platform::PathDrawingMode::Fill);
        ctx->setFillColor(platform::Color::fromRGB(scene.ground));
        ctx->fillRect({0, 200, 400, 100});
        auto image = platform::ImageContext::imageFromCurrentContext();
        platform::ImageContext::end();
        char name[32];
        // Gives IMG_0001.PNG to IMG_0006.PNG.
        std::snprintf(name, sizeof name, "IMG_%04d.PNG", n++);
        if (!image || !image->writePNG(platform::Files::join(dir, name))) {
            if (error) *error = "the sample pictures cannot be written";
            return false;
        }
    }
    return true;
}

}  // namespace

// Both counts come from the tables, so they follow when a sample is added or removed.
int SampleDevice::peopleCount() { return static_cast<int>(kPeople.size()); }
int SampleDevice::callCount() { return static_cast<int>(kCalls.size()); }

bool SampleDevice::prepare(bool fillBook, std::string* error) {
    // Set on each call, filled book or not. The codes are text because the leading zero of "00"
    // counts.
    platform::Carrier carrier;
    carrier.carrierName = "中国移动";
    carrier.mobileCountryCode = "460";
    carrier.mobileNetworkCode = "00";
    carrier.isoCountryCode = "cn";
    platform::Telephony::setCarrier(carrier);
    // Must come before the book is filled, since records are refused without access.
    ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
    // Without filling, nothing below runs and no sample data is written.
    if (!fillBook) return true;
    // A phone whose first-run guides were seen: the application opens on its root page and
    // typing on the dial pad plays no search guide.
    UserDefaultsManager::setObjectForKey(platform::Value(DefaultsMigration::kBuildNumber), "FIRST_LAUNCH_VERSION");
    UserDefaultsManager::setBoolValueForKey(true, UserDefaultsCatalogue::kDialerSearchGuideShown.name);
    // Each of these sets its own reason in error, so nothing is added here; the pictures are not
    // tried when the skin failed.
    if (!writeSampleSkin(error) || !writeSamplePictures(error)) return false;

    auto book = ab::AddressBookDevice::outsideBook();
    if (!book) {
        if (error) *error = "the address book of the device folder cannot be opened";
        return false;
    }
    // Holds the records in the order of kPeople, so that the favourites can be found by index and
    // their record ids read after the save.
    std::vector<std::shared_ptr<ab::Person>> people;
    for (const auto& p : kPeople) {
        auto person = ab::Person::create();
        person->setText(ab::kPersonLastNameProperty, p.last);
        person->setText(ab::kPersonFirstNameProperty, p.first);
        ab::MultiValue phones;
        // Each number gets the mobile label, landlines such as 010-62345678 included.
        for (const char* n : p.numbers) phones.add(platform::Value(n), std::string(ab::kPhoneMobileLabel));
        person->setMultiValue(ab::kPersonPhoneProperty, phones);
        (void)book->addRecord(person);  // a new person: refused only without access, which the save reports
        people.push_back(person);
    }
    std::string why;
    // The records are saved together, once, after the loop; their ids are used only after this has
    // succeeded.
    if (!book->save(&why)) {
        if (error) *error = "the sample address book could not be saved: " + why;
        return false;
    }
    // Two favourites: the first sample person and Wang Xiaoming.
    bool favourites = true;
    // Indexes into kPeople, which must keep these two people at 0 and 4. The call stands to the
    // left of &&, so the second favourite is still tried when the first one fails.
    for (size_t i : {size_t{0}, size_t{4}})
        favourites = FavoritesDBA::addFavoriteByRecordId(people[i]->recordID()) && favourites;
    // Done before the result is looked at, so that the failing path resets the instance too.
    DataBaseModel::resetSharedInstance();
    if (!favourites) {
        if (error) *error = "the sample favourites could not be stored";
        return false;
    }
    return true;
}

// The time now is in seconds. Only records are added here, so a second call adds the same calls
// again with its own times.
bool SampleDevice::writeCalls(double now, std::string* error) {
    CallLogList records;
    for (const auto& c : kCalls) {
        // Each record is made with person id -1 rather than the id of a sample person, so this
        // does not depend on the ids the address book gave out.
        auto r = CallLogDataModel::initWithPersonIdPhoneNumberCallTypeDurationLoadExtraInfo(-1, std::string(c.number),
                                                                                            c.type, c.duration, false);
        // Hours become seconds before now: 1.5 hours ago is now - 5400, and the oldest call, at 98
        // hours, is now - 352800.
        r->callTime = static_cast<int32_t>(now - c.hoursAgo * 3600);
        r->ifVoip = c.free;
        records.push_back(r);
    }
    const bool ok = CallLog::addCallLogs(records);
    // Work that storing the calls may have queued is run to its end before the database instance
    // is reset.
    platform::pumpUntilIdle();
    DataBaseModel::resetSharedInstance();
    // The result of addCallLogs() is reported only here, after the pump and the reset, which must
    // happen in either case.
    if (!ok && error) *error = "the sample calls could not be stored";
    return ok;
}

bool SampleDevice::writeServiceAccounts(double now, std::string* error) {
    // The account's send id, "express", is what the message below names as its sender; the two
    // must stay the same for the message to belong to this account.
    const bool ok = PublicNumberProvider::addPublicNumberInfos(
        {PublicNumberModel::initWithPhoneSendIdNameDataMenusErrorUrlIconLogoCompNameDescAndAvailible(
            "", "express", "快递助手", "", R"([{"name": "查快递", "link": {"url": "https://www.zuvi.cn/express"}}])",
            "", "https://www.zuvi.cn/express.png", "", "", "", 1)});
    // The message is dated 3600 seconds, one hour, before now.
    auto message = PublicNumberMessage::
        initWithMsgIdUserPhoneTypeNotifyTypeTitleDescriptionNotificationRemarkKeynotesSendIdCreateTimeStatusSourceUrl(
            "sample-1", PublicNumberProvider::userPhone(), "text", "", "取件提醒",
            R"({"value": "您的包裹已到快递柜，取件码 6688。"})", "", "", "", "express",
            static_cast<int64_t>(now) - 3600, 1, "", "");
    // The message is stored only if the account was. The count must then be exactly 1, so this
    // expects a device with no other new message: with one already there the count would differ
    // and the result would be false.
    const bool stored = ok && PublicNumberProvider::addPublicNumberMsgsWithTheBeforeMsgId({message}, nullptr) &&
                        PublicNumberProvider::getNewMsgCount() == 1;
    // Comes after the count has been read, and on failure as well.
    DataBaseModel::resetSharedInstance();
    if (!stored && error) *error = "the sample service account could not be stored";
    return stored;
}

}  // namespace phonesim
