// The entry icon's refresh on the main thread while a market activity with an installed
// package of 24 frames is offered (goal under 16 ms, one frame of the screen): it finds the
// toast, checks the package folder, decodes the frames and starts them. The first
// installation (unpacking the archive into the folder) is measured apart. Runs in a
// scratch device folder with the presentation rules in memory.
#include <benchmark/benchmark.h>
#include <minizip/zip.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/account/ui/centre/base/EntranceIcon.h"
#include "app/account/ui/centre/base/FrameAnimationView.h"
#include "app/presentation/Histories.h"
#include "app/presentation/PelhamLog.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentHistoryManager.h"
#include "app/presentation/PresentationDelegates.h"
#include "app/presentation/PresentationSystem.h"
#include "app/presentation/PresentationXMLParser.h"
#include "app/presentation/Presentations.h"
#include "app/presentation/XMLParser.h"
#include "app/presentation/testing/ScopedPelhamLogSink.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/Image.h"

namespace {

// Counts the frames of one ring: the archive gets this many in inner and again in outter, 48 in
// all plus the banner. Both benchmarks expect the icon's image view to hold 24, not 48, so a
// change here moves the archive and the checks together.
constexpr int kFrames = 24;

// Answers both delegate interfaces with neutral values (false, zero, no string, no token), so
// neither settings nor an account feed into the result. Only the storage path carries real
// information.
class BenchHost : public ActionDriverDelegate, public NativeAppInfoDelegate {
public:
    void endLoadLocalFile(bool) override {}
    void endLoadRemoteFile(bool) override {}
    bool receiveNewUpdateNotification() override { return false; }
    // Asked anew on each call, so it follows the home directory that Scratch sets, and it is the
    // same root under which writeArchive puts the zip.
    std::string storagePath() override { return platform::Files::documentsDirectory(); }
    std::optional<std::string> getStringSetting(const std::string&) override { return std::nullopt; }
    int32_t getIntSetting(const std::string&) override { return 0; }
    int64_t getLongSetting(const std::string&) override { return 0; }
    bool getBoolSetting(const std::string&) override { return false; }
    std::optional<std::string> getAuthToken() override { return std::nullopt; }
};

// A 50 x 50 pixel frame (the icon's 25 points at scale 2) with some detail, as PNG.
std::string framePng(int n) {
    std::vector<uint32_t> argb(50 * 50);
    // The frame number shifts red and blue, so the frames differ from each other. For n = 24 at x
    // = 49, y = 0, red is (245 + 240) % 256 = 229, green 0 and blue 73; alpha is full everywhere.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            argb[static_cast<size_t>(y * 50 + x)] = 0xFF000000u | static_cast<uint32_t>((x * 5 + n * 10) % 256) << 16 |
                                                    static_cast<uint32_t>((y * 5) % 256) << 8 |
                                                    static_cast<uint32_t>((x + y + n) % 256);
    auto data = platform::Image::fromPixels(argb, 50, 50)->pngData();
    return std::string(data.begin(), data.end());
}

// Builds the whole environment in its constructor and takes it down in its destructor. The state
// it sets is shared by the process, so two of these must not be alive at once.
struct Scratch {
    std::string home;
    std::shared_ptr<BenchHost> host = std::make_shared<BenchHost>();
    std::shared_ptr<EntranceIcon> icon;
    // Being a member, the sink is in place before the constructor body runs and goes only after
    // the destructor body, so log lines of setup and teardown are swallowed too.
    ScopedPelhamLogSink quiet{[](const std::string&) {}};

    Scratch() {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/dialer-bench-centre-XXXXXX";
        home = mkdtemp(tmpl) ? tmpl : "/tmp";
        // Must come before anything that asks for the documents directory, such as writeArchive
        // below.
        platform::Device::setHomeDirectory(home);
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        // The shared objects outlive a single benchmark, so they are reset here as well as in the
        // destructor.
        ZVDialerResourceManager::resetSharedManager();
        PresentationSystem::resetForTesting();
        auto system = PresentationSystem::sharedInstance();
        system->setActionDriverDelegate(host);
        system->setNativeAppInfoDelegate(host);
        // An empty history: no earlier showing of the toast can influence whether it is offered.
        system->getHistoryManager()->setHistoriesWithHistories(std::make_shared<Histories>());
        // As the launch does when it starts the presentation library: the icon asks it.
        PelhamManager::adoptFacadeForTesting(system);
        const std::string xml =
            R"(<Rules><strategy/><extensionPointFeature fid="market" extensionPoint="extension_market" promptTimes="-1"><extensionStaticToast tag="allUser"><action action="dummy"/></extensionStaticToast></extensionPointFeature></Rules>)";
        auto tree = XMLParser::convert(xml.data(), xml.size());
        auto reader = PresentationXMLParser::create();
        if (tree) reader->getObjectWithDictionary(*tree);
        auto set = std::make_shared<Presentations>(reader->strategy, reader->listPresentToasts);
        system->setNewPresentations(set);
        // The path is relative to the storage path and must match the one in writeArchive. The
        // feature id is the fid of the rule above.
        if (auto toast = system->getToastByFeatureId("market")) toast->setDownloadFilePath("market/spring.zip");
        writeArchive();
        icon = EntranceIcon::initWithFrame({270, 20, 50, 45});
    }
    ~Scratch() {
        // The icon is released while the singletons it was created against still exist; they are
        // reset after it.
        icon.reset();
        PelhamManager::resetForTesting();
        PresentationSystem::resetForTesting();
        ZVDialerResourceManager::resetSharedManager();
        platform::Files::remove(home);
    }
    void writeArchive() {
        const std::string path = platform::Files::join(platform::Files::documentsDirectory(), "market/spring.zip");
        // Cuts the file name off, leaving the market folder, which has to exist because zipOpen64
        // creates the file but no directories.
        platform::Files::createDirectories(path.substr(0, path.rfind('/')));
        zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        auto add = [&](const std::string& name, const std::string& bytes) {
            zip_fileinfo info{};
            // Level 6 deflate; the last 0 leaves zip64 off, enough for entries this small. Entries
            // are written one at a time, each closed before the next opens.
            zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
            zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size()));
            zipCloseFileInZip(zf);
        };
        add("pkg/banner.png", framePng(0));
        // Names run from 1.png to 24.png without leading zeros, so sorting them as text would put
        // 10.png before 2.png.
        for (int n = 1; n <= kFrames; ++n) {
            add("pkg/inner/" + std::to_string(n) + ".png", framePng(n));
            add("pkg/outter/" + std::to_string(n) + ".png", framePng(n));
        }
        // Writes the central directory at the end of the file; without it the archive could not be
        // read.
        zipClose(zf, nullptr);
    }
    // The archive's path without its extension, which is where the package is unpacked.
    std::string folder() const { return platform::Files::join(platform::Files::documentsDirectory(), "market/spring"); }
};

void BM_EntranceRefreshInstalledPackage(benchmark::State& state) {
    Scratch scratch;
    scratch.icon->refresh();  // installs the package once
    for (auto _ : state) {
        scratch.icon->refresh();
        benchmark::DoNotOptimize(scratch.icon->marketImageView()->animationImages().size());
    }
    // Looks once, after the timed loop, at what the last refresh left, so the check costs the
    // measurement nothing.
    if (scratch.icon->marketImageView()->animationImages().size() != kFrames) state.SkipWithError("frames missing");
}
BENCHMARK(BM_EntranceRefreshInstalledPackage)->Unit(benchmark::kMillisecond);

void BM_EntranceRefreshFirstInstallation(benchmark::State& state) {
    Scratch scratch;
    for (auto _ : state) {
        state.PauseTiming();
        // Deletes only the unpacked folder, with the clock stopped; the zip beside it stays, so
        // each timed refresh has to unpack again.
        platform::Files::remove(scratch.folder());
        state.ResumeTiming();
        scratch.icon->refresh();
    }
    if (scratch.icon->marketImageView()->animationImages().size() != kFrames) state.SkipWithError("frames missing");
}
BENCHMARK(BM_EntranceRefreshFirstInstallation)->Unit(benchmark::kMillisecond);

}  // namespace
