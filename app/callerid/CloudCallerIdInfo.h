#pragma once
// Value records that carry what the cloud caller-information service says about a
// number, from the service layer into the caller identification. The records below
// CloudCallerIdInfo are cloud data that no flow fills or reads yet.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// The cloud's proposed name and caller type for a number.
struct SurveyInfo {
    std::string systemName;
    std::string systemTag;
};

// One item of a cloud answer.
struct CloudCallerIdInfo {
    bool isVerified = false;   // the item's verify type is "verified"
    std::string phone;         // the number, as the service returned it
    std::string classifyType;  // the service's caller-type key
    std::string shopName;
    std::optional<int64_t> markCount;  // nil when the item had none
    std::shared_ptr<SurveyInfo> survey;
    std::string areaCode;  // the area code the service guessed

    // "verified" (exactly) marks a verified shop; any other text does not.
    static bool isVerifiedType(const std::string& verifyType) { return verifyType == "verified"; }
};

struct StatisticInfo {
    std::optional<int64_t> totalCallerId, recentlyCallerId, recogCallerId, userContribute;
};

struct CloudBlackItem {
    bool isContact = false;
    std::string phone;

    // Archived as {"phone": phone, "isContact": flag}.
    platform::Value encodeWithCoder() const;
    static CloudBlackItem initWithCoder(const platform::Value& coded);
};

struct GeoLocation {
    double latitude = 0;
    double longitude = 0;
};

struct BaseShopInfo {
    std::optional<int64_t> shopId;
    std::string googleMapUrl;
    std::optional<double> distance;
    GeoLocation location;
};

struct FullShopInfo : BaseShopInfo {
    std::string address;
};

struct DetailLocation {
    std::string countryCode, region, city, district, address;
    GeoLocation location;
};

struct CloudVersionInfo {
    int32_t version = 0;
    std::string url, description_en_us, description_zh_cn, description_zh_tw;
};

struct CloudPackageInfo {
    std::string cityID, cityName, mainVersion, mainPath;
    int32_t mainSize = 0;
    std::string updateVersion, updatePath;
    int32_t updateSize = 0;
};
