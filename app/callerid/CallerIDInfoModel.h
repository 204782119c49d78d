#pragma once
// One identification of a number outside the contacts: who is behind it, its caller
// type, how many users marked it and where the identification came from, which also
// decides how long the cache keeps it (the cache level). Every source produces this
// record: the cache table, the offline databases, the city number data and the cloud.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CloudCallerIdInfo;
struct SurveyInfo;

class CallerIDInfoModel {
public:
    // Cache levels: where an identification came from.
    enum CacheLevel : int32_t {
        kLevelCloudNoAnswer = 0,  // the cloud was asked but answered nothing (1 day)
        kLevelCloudUnknown = 1,   // the cloud answered but did not identify (15 days)
        kLevelCloud = 2,          // cloud identification without area code (15 days)
        kLevelOffline = 3,        // offline identification (15 days)
        kLevelUserMark = 4,       // the user's own mark (never expires)
        kLevelCloudWithArea = 5,  // cloud identification with a guessed area code (30 days)
    };

    // An empty identification: level 0, version "0", nothing else.
    CallerIDInfoModel() = default;
    // The identification carried by one cloud answer.
    static std::shared_ptr<CallerIDInfoModel> initWithCloudData(const CloudCallerIdInfo& cloud);
    // A record with those three fields; a number without a leading "+" is normalised
    // according to the current network first.
    static std::shared_ptr<CallerIDInfoModel> modelWithNumberNameType(const std::string& number,
                                                                      const std::string& name, const std::string& type);

    // The eleven caller-type keys the application knows, in their fixed order.
    static const std::vector<std::string>& knownCallerTypes();
    // The key itself when it is one of the known keys, else "".
    static std::string knownCallerTypeOrEmpty(const std::string& type);

    // callerType when it is a known key and the record has no name, else "".
    std::string validCallerType() const;
    bool hasTag() const { return !validCallerType().empty(); }
    // Worth showing: a name, or a known caller type.
    bool isCallerIdUseful() const { return !name.empty() || hasTag(); }
    // The localised text of validCallerType ("" when there is none).
    std::string localizedTag() const;
    // The text to show: the name, else the localised tag.
    std::string getUsefulString() const;

    bool isVerified = false;
    uint32_t vipID = 0;
    std::string name;
    std::string number;
    std::string callerType;
    int32_t callerIDCacheLevel = kLevelCloudNoAnswer;
    std::string versionTime = "0";
    int32_t markCount = 0;
    std::shared_ptr<SurveyInfo> surveyInfo;  // memory only
    std::string guessedAreaCode;             // memory only
};

using CallerIDInfoList = std::vector<std::shared_ptr<CallerIDInfoModel>>;
