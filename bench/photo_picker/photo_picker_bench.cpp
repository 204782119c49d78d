// The photo picker opened on a camera roll of 80 phone-sized photos (4000×3000 JPEG): the
// time until its grid shows (every tile laid out), the time until every tile shows its
// thumbnail, and the process's peak memory over that, above what it held before. The
// thumbnails are decoded at tile size away from the main thread, so the grid shows at once
// and the peak stays far from 80 whole photos (80 × 48 MB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/kits/PhotoAlbum.h"
#include "platform/media/picker/ImagePickerController.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kPhotos = 80;

// The process's resident memory (kB) now or at its peak ("VmRSS" or "VmHWM").
long statusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

// The peak starts again from what is resident now.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A camera roll of kPhotos copies of one 4000×3000 photo, gradients under a sensor's noise
// (a few MB as a JPEG, as a phone's photo is), in a device folder of its own.
std::string writeCameraRoll(size_t* photoBytes) {
    std::string home = "/tmp/dialer-bench-photos-XXXXXX";
    if (!mkdtemp(home.data())) std::abort();
    platform::Device::setHomeDirectory(home);
    const int width = 4000, height = 3000;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    uint32_t noise = 12345;
    auto grain = [&noise](uint32_t level) {
        noise = noise * 1664525u + 1013904223u;
        return std::min<uint32_t>(255, level + (noise >> 27));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t red = grain(static_cast<uint32_t>(x * 224 / width));
            const uint32_t green = grain(static_cast<uint32_t>(y * 224 / height));
            const uint32_t blue = grain(static_cast<uint32_t>((x + y) % 224));
            pixels[static_cast<size_t>(y) * width + x] = 0xFF000000u | red << 16 | green << 8 | blue;
        }
    const auto jpeg = platform::Image::fromPixels(pixels, width, height)->jpegData(0.9);
    *photoBytes = jpeg.size();
    const std::string dir = platform::PhotoAlbum::cameraRollDirectory();
    if (!platform::Files::createDirectories(dir)) std::abort();
    for (int i = 0; i < kPhotos; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/IMG_%04d.JPG", i + 1);
        if (!platform::Files::writeFileAtomically(dir + name, jpeg)) std::abort();
    }
    return home;
}

// The tiles of the grid, and how many of them show a picture.
void countTiles(const platform::View& view, int* tiles, int* shown) {
    if (view.className() == "PickerThumbnail") {
        ++*tiles;
        for (const auto& sub : view.subviews())
            if (auto picture = std::dynamic_pointer_cast<platform::ImageView>(sub); picture && picture->image())
                ++*shown;
    }
    for (const auto& sub : view.subviews()) countTiles(*sub, tiles, shown);
}

void BM_PhotoPickerGrid(benchmark::State& state) {
    size_t photoBytes = 0;
    const std::string home = writeCameraRoll(&photoBytes);
    // The presentation's animation runs on a fake clock: only the picker's own work is timed.
    platform::Clock::install(std::make_shared<platform::FakeClock>());
    auto window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
    auto root = std::make_shared<platform::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    platform::pumpUntilIdle();
    for (auto _ : state) {
        resetPeak();
        const long before = statusKb("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        auto picker = std::make_shared<platform::ImagePickerController>();
        picker->setSourceType(platform::ImagePickerSourceType::SavedPhotosAlbum);
        root->presentViewController(picker, false);
        int tiles = 0, shown = 0;
        countTiles(*window, &tiles, &shown);
        const auto grid = std::chrono::steady_clock::now();
        if (tiles != kPhotos) state.SkipWithError("the grid does not show every photo");
        platform::pumpUntil([&] {
            tiles = shown = 0;
            countTiles(*window, &tiles, &shown);
            return shown == kPhotos;
        });
        const auto all = std::chrono::steady_clock::now();
        if (shown != kPhotos) state.SkipWithError("a thumbnail did not show");
        const auto ms = [&](auto end) { return std::chrono::duration<double, std::milli>(end - start).count(); };
        state.counters["grid_ms"] = ms(grid);
        state.counters["thumbnails_ms"] = ms(all);
        state.counters["photo_MB"] = static_cast<double>(photoBytes) / 1e6;
        state.counters["peak_MB"] = static_cast<double>(statusKb("VmHWM") - before) / 1024.0;
        picker->dismissViewController(false);
        platform::pumpUntilIdle();
    }
    platform::Clock::install(nullptr);
    platform::Files::remove(home);
}
BENCHMARK(BM_PhotoPickerGrid)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
