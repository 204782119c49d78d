#pragma once
// A fresh device with a fake clock, Wi-Fi and a new presentation facade whose rules offer
// what a test asks for: a market toast (its tag and downloaded package) and the guide point
// "personal_center". Zip archives and picture files are written into the documents folder.
// Header-only, shared by the personal centre's tests.
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/presentation/Histories.h"
#include "app/presentation/PresentHistoryManager.h"
#include "app/presentation/PresentationDelegates.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/presentation/PresentationXMLParser.h"
#include "app/presentation/Presentations.h"
#include "app/presentation/XMLParser.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/Image.h"

class MarketHost : public ActionDriverDelegate, public NativeAppInfoDelegate, public PresentStatisticDelegate {
public:
    void endLoadLocalFile(bool) override {}
    void endLoadRemoteFile(bool) override {}
    bool receiveNewUpdateNotification() override { return false; }
    std::string storagePath() override { return platform::Files::documentsDirectory(); }
    std::optional<std::string> getStringSetting(const std::string&) override { return std::nullopt; }
    int32_t getIntSetting(const std::string&) override { return 0; }
    int64_t getLongSetting(const std::string&) override { return 0; }
    bool getBoolSetting(const std::string&) override { return false; }
    std::optional<std::string> getAuthToken() override { return std::nullopt; }
    bool canPointSelfShowAnd(const std::string&, const std::string&) override { return true; }
    bool canPointHolderShowAndAnd(const std::string&, const std::string&, const std::string&) override { return true; }
    void saveToUsageWithDictionaryAndUsagePath(const platform::Value::Dictionary& record, const std::string&) override {
        records.emplace_back(record);
    }
    // The statistics types the library recorded ("<feature> <type>").
    std::vector<std::string> types() const {
        std::vector<std::string> out;
        for (const auto& r : records) {
            std::string s = r["feature_id"].isString() ? r["feature_id"].stringValue() : "";
            if (r["type"].isString()) s += " " + r["type"].stringValue();
            out.push_back(s);
        }
        return out;
    }
    std::vector<platform::Value> records;
};

class MarketTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>(1'700'000'000.0);
        platform::Clock::install(clock_);
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        ZVDialerResourceManager::resetSharedManager();
        PresentationSystem::resetForTesting();
        system_ = PresentationSystem::sharedInstance();
        system_->setActionDriverDelegate(host_);
        system_->setNativeAppInfoDelegate(host_);
        system_->setStatisticDelegate(host_);
        system_->getHistoryManager()->setHistoriesWithHistories(std::make_shared<Histories>());
        // As if the launch had started the library.
        PelhamManager::adoptFacadeForTesting(system_);
    }
    void TearDown() override {
        EXPECT_TRUE(platform::pumpUntilIdle());
        PelhamManager::resetForTesting();
        PresentationSystem::resetForTesting();
        ZVDialerResourceManager::resetSharedManager();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }

    // Installs rules with a market toast of that tag (none when null), its downloaded
    // package path (none when empty) and, with a type, the guide point "personal_center".
    void offer(const std::optional<std::string>& tag, const std::string& downloadPath = "",
               const std::optional<std::string>& guidePointType = std::nullopt) {
        std::string xml = "<Rules><strategy/>";
        if (tag)
            xml +=
                R"(<extensionPointFeature fid="market" extensionPoint="extension_market" promptTimes="-1" promptInterval="0"><extensionStaticToast tag=")" +
                *tag + R"("><action action="dummy"/></extensionStaticToast></extensionPointFeature>)";
        if (guidePointType)
            xml +=
                R"(<pushEvent fid="points"><guidePointsToast><action action="dummy"/><guidePoints><guidePoint id="personal_center" type=")" +
                *guidePointType + R"(" dismissRule="never"/></guidePoints></guidePointsToast></pushEvent>)";
        xml += "</Rules>";
        auto tree = XMLParser::convert(xml.data(), xml.size());
        ASSERT_TRUE(tree.has_value());
        auto reader = PresentationXMLParser::create();
        reader->getObjectWithDictionary(*tree);
        auto set = std::make_shared<Presentations>(reader->strategy, reader->listPresentToasts);
        set->sort();
        system_->setNewPresentations(set);
        if (tag)
            if (auto toast = system_->getToastByFeatureId("market")) toast->setDownloadFilePath(downloadPath);
    }

    // The same picture (images are not cached, so pointers differ).
    static bool samePicture(const std::shared_ptr<platform::Image>& a, const std::shared_ptr<platform::Image>& b) {
        return a && b && a->pngData() == b->pngData();
    }
    static std::string documents(const std::string& name) {
        return platform::Files::join(platform::Files::documentsDirectory(), name);
    }
    // The bytes of a small PNG (w x h pixels).
    static std::string pngBytes(int w = 4, int h = 2) {
        auto data = platform::Image::blank(w, h)->pngData();
        return std::string(data.begin(), data.end());
    }
    static std::string jpegBytes() {
        auto data = platform::Image::blank(4, 2)->jpegData(0.8);
        return std::string(data.begin(), data.end());
    }
    static void writeFile(const std::string& path, const std::string& bytes) {
        platform::Files::createDirectories(path.substr(0, path.rfind('/')));
        ASSERT_TRUE(platform::Files::writeFileAtomically(path, bytes));
    }
    // A zip archive of those entries (a name ending "/" is a folder).
    static void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
        platform::Files::createDirectories(path.substr(0, path.rfind('/')));
        zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        ASSERT_NE(zf, nullptr);
        for (const auto& [name, bytes] : entries) {
            zip_fileinfo info{};
            zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
            if (!bytes.empty()) zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size()));
            zipCloseFileInZip(zf);
        }
        zipClose(zf, nullptr);
    }
    // The standard package: banner, three inner frames (3.jpg among png) and two outer ones.
    static std::vector<std::pair<std::string, std::string>> packageEntries(const std::string& root = "pkg") {
        const std::string png = pngBytes();
        return {
            {root + "/banner.png", pngBytes(230, 90)}, {root + "/inner/1.png", png},  {root + "/inner/2.png", png},
            {root + "/inner/3.jpg", jpegBytes()},      {root + "/outter/1.png", png}, {root + "/outter/2.png", png}};
    }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<PresentationSystem> system_;
    std::shared_ptr<MarketHost> host_ = std::make_shared<MarketHost>();
};
