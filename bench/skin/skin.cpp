// The skin engine's two hot paths: a colour lookup once its parse is cached (goal under
// 2 µs), and a skin change that re-applies 2,000 bindings (goal under 100 ms). Runs on the
// built-in default package of the source tree in a scratch device folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {
struct Scratch {
    std::string home;
    Scratch() {
        char tmpl[] = "/tmp/dialer-bench-skin-XXXXXX";
        home = mkdtemp(tmpl) ? tmpl : "/tmp";
        platform::Device::setHomeDirectory(home);
        ZVDialerResourceManager::resetSharedManager();
    }
    ~Scratch() {
        ZVDialerResourceManager::resetSharedManager();
        platform::Files::remove(home);
    }
};

void BM_CachedColourLookup(benchmark::State& state) {
    Scratch scratch;
    auto& m = ZVDialerResourceManager::sharedManager();
    const std::optional<std::string> name = std::string("defaultCellMainText_color");
    m.getUIColorFromNumberString(name);  // fills the cache
    for (auto _ : state) benchmark::DoNotOptimize(m.getUIColorFromNumberString(name));
}
BENCHMARK(BM_CachedColourLookup);

void BM_CachedPaletteLookup(benchmark::State& state) {
    Scratch scratch;
    auto& m = ZVDialerResourceManager::sharedManager();
    const std::optional<std::string> name = std::string("0x424242");
    m.getUIColorFromNumberString(name);
    for (auto _ : state) benchmark::DoNotOptimize(m.getUIColorFromNumberString(name));
}
BENCHMARK(BM_CachedPaletteLookup);

// 100 rows of a page, each a row view holding a label, a button and 18 plain views, every
// one bound: 2,000 bindings under one registered root view.
void BM_SkinChange2000Bindings(benchmark::State& state) {
    Scratch scratch;
    auto& m = ZVDialerResourceManager::sharedManager();
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, 320, 568});
    int bindings = 0;
    for (int row = 0; row < 100; ++row) {
        auto rowView = std::make_shared<platform::View>();
        root->addSubview(rowView);
        auto label = std::make_shared<platform::Label>();
        rowView->addSubview(label);
        WithSkin::setSkinStyleWithHostForStyle(*label, root, std::string("defaultUILabel_style"));
        auto button = std::make_shared<platform::Button>();
        rowView->addSubview(button);
        WithSkin::setSkinStyleWithHostForStyle(*button, root, std::string("defaultZVHeaderButton_style"));
        bindings += 2;
        for (int i = 0; i < 18; ++i) {
            auto v = std::make_shared<platform::View>();
            rowView->addSubview(v);
            WithSkin::setSkinStyleWithHostForStyle(
                *v, root, std::string(i % 2 ? "defaultBackground_color" : "defaultCellBackground_color"));
            ++bindings;
        }
    }
    m.addSkinHandlerForView(root);
    for (auto _ : state) platform::NotificationCenter::defaultCenter().post(N_SKIN_SHOULD_CHANGE);
    state.counters["bindings"] = bindings;
    m.removeSkinHandlerForView(root.get());
    SkinHandler::removeRecursively(root);
}
BENCHMARK(BM_SkinChange2000Bindings)->Unit(benchmark::kMillisecond);
}  // namespace
