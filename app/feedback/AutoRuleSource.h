#pragma once
// What the reply rules and the tag rules share: a rule file that ships in the application
// package, is copied once into the documents folder and is refreshed from the CDN host.
// An update downloads to a temporary file and replaces the local copy (and the rules) only
// when the download is a whole XML document; a failed or broken download changes nothing.
// Main thread, apart from the first parse, which runs before the source is shared.
#include <memory>
#include <string>

#include "app/foundation/UserDefaultsCatalogue.h"

class AutoRuleSource : public std::enable_shared_from_this<AutoRuleSource> {
public:
    // The user-defaults date under which both sources test whether an update is due.
    static constexpr const UserDefaultsKeyDate& kUpdateEventKey = UserDefaultsCatalogue::kUmfeedbackAutoReplyTime;
    static constexpr double kUpdateInterval = 86400;

    virtual ~AutoRuleSource() = default;
    virtual std::string configFileName() const = 0;

    // Ensures the local copy, parses it and checks for an update, in that order.
    void init();
    std::string getLocalFilePath() const;
    // "<rule host>/iphone/default/umeng/<file name>".
    std::string updateUrl() const;
    void checkLocalFileExist();
    // Reads the local copy; false when it is missing or does not parse to its end (the
    // rules read before the error stay).
    [[nodiscard]] bool parseXml();
    // On Wi-Fi and when due, fetches the file from the CDN (asynchronously).
    void checkUpdate();

protected:
    // Reads rules from the text into the rule list, replacing it; false on a syntax error.
    [[nodiscard]] virtual bool parseData(const std::string& xml) = 0;
    // Reads the text into a fresh list and takes it only when it parses whole.
    [[nodiscard]] virtual bool adoptIfWhole(const std::string& xml) = 0;

private:
    void finishUpdate(const std::string& tempPath);
};
