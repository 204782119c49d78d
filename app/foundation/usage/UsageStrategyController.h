#pragma once
// The upload strategies and the per-path upload control, read from the strategy file of
// the application package:
//   <Usage><UploadStrategy><Strategy name="default" wifi="15" mobile="1440"/>...</UploadStrategy>
//          <UploadControl><data path="path_x" sampling="10" strategy="daily"/>...</UploadControl></Usage>
// The tables are process-wide.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Strategy {
    std::string name;
    int32_t wifi = 0;    // minutes between uploads over Wi-Fi; below 1: never
    int32_t mobile = 0;  // the same over mobile data
};

struct UploadControlItem {
    std::string path;
    int32_t sampling = 100;  // percent of records kept
    std::string strategyName = "default";
};

class UsageStrategyController {
public:
    // The shared controller, parsing the strategy file on first use (the host hears of a
    // failed parse through updateStrategyResult with false).
    static std::shared_ptr<UsageStrategyController> getCurrent();
    static std::shared_ptr<UsageStrategyController> sController();
    // Forgets the controller and its tables, as a new process.
    static void reset();

    bool generate();
    [[nodiscard]] bool parseFile();
    [[nodiscard]] bool parseXML(const std::string& data);

    bool isPathExist(const std::string& path) const;
    int32_t getSampling(const std::string& path) const;
    // The strategy name of the path's control item; nothing when there is none.
    std::optional<std::string> getStrategy(const std::string& path) const;
    int32_t getWifi(const std::string& name) const;
    int32_t getMobile(const std::string& name) const;
    std::map<std::string, Strategy> mUploadStrategy() const;
    std::map<std::string, UploadControlItem> mUploadControl() const;

    // The strategy and sampling under which a record on `path` is stored: its control
    // item's, with "default" in place of a strategy that the table does not hold; else
    // "default" at 100.
    std::pair<std::string, int32_t> storageFor(const std::string& path) const;

    static Strategy builtInStrategy() { return {"default", 15, 1440}; }

private:
    void didStartElement(const std::string& name, const std::map<std::string, std::string>& attributes);
    void didEndElement(const std::string& name);

    std::optional<Strategy> mStrategy;
    std::optional<UploadControlItem> mUploadControlItem;
};
