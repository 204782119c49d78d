#pragma once
// Helpers shared by the rule tests: the engine options reset around each test,
// and the order in which a number object tries a rule's tests and conversions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tallis/number/IPhoneRule.h"
#include "tallis/number/NumberAttribution.h"
#include "tallis/number/Option.h"
#include "tallis/number/PhoneRuleManager.h"
#include "tools/datafile_writer/DataFileWriter.h"

namespace tallis::testing {

inline Option& options() { return *Option::getInstance()->getInstancePointer(); }

// Resets the process-wide engine options before and after each test.
class OptionsReset : public ::testing::Test {
protected:
    void SetUp() override { options().resetForTesting(); }
    void TearDown() override { options().resetForTesting(); }

    static void setSim(const std::string& operatorCode, const std::string& areaCode) {
        options().setSimOperatorInfo(OperatorInfo{"", areaCode, operatorCode});
    }
    static void setNetwork(const std::string& operatorCode, const std::string& areaCode) {
        options().setNetworkOperatorInfo(OperatorInfo{"", areaCode, operatorCode});
    }
    static PhoneRulePtr rule(const std::string& isoCode) {
        return PhoneRuleManager::getInstance()->getRuleByCountry(isoCode);
    }
};

// The normalised form of a typed number by one rule, in the order the number
// object tries prefixes, national-form tests and the fallback.
inline std::string normalise(const IPhoneRule& rule, const std::string& typed, int numberType = 0) {
    const std::string s = rule.stripSeparators(typed);
    if (rule.startsWithIddPrefix(s)) return rule.replaceIddPrefix(s);
    if (rule.startsWithPlus(s)) return s;
    if (rule.isNationalForm(s)) return rule.nationalToInternational(s);
    if (rule.isVerbatimNumber(s)) return rule.normalizeVerbatim(s, numberType);
    if (rule.isServiceNumber(s)) return s;
    if (rule.isNationwideNumber(s)) return rule.prependCountryCode(s);
    if (rule.isLocalNumber(s)) return rule.localToInternational(s, numberType);
    return rule.normalizeOther(s, numberType);
}

// A data file of the given entries ("key", "items"), written by the data-file
// writer and opened as the process-wide attribution data while the object lives.
class AttributionFile {
public:
    explicit AttributionFile(const std::vector<datafile_writer::Record>& records) {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("numberattr_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + ".img");
        std::string error;
        if (!datafile_writer::writeFiles(records, {}, path_.string(), error)) ADD_FAILURE() << error;
        file_ = std::fopen(path_.c_str(), "r");
        opened_ = file_ && openAttributionData(file_) != nullptr;
        if (!opened_) ADD_FAILURE() << "attribution data not opened";
    }
    ~AttributionFile() {
        closeAttributionData();
        if (file_) std::fclose(file_);
        std::filesystem::remove(path_);
    }
    AttributionFile(const AttributionFile&) = delete;
    AttributionFile& operator=(const AttributionFile&) = delete;
    FILE* file() const { return file_; }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
    FILE* file_ = nullptr;
    bool opened_ = false;
};

}  // namespace tallis::testing
