// Binding 100 favourite and 100 recommendation cells of the local-services home page to
// their entries (what a list reload does), with the icons in the web bundle or in the image
// cache (goal under 20 ms for each hundred). The baseline binds the same texts and the same
// pictures, already decoded in memory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/support/SetUp.h"
#include "app/localservices/ui/FavouriteRowView.h"
#include "app/localservices/ui/RecommendCellView.h"
#include "app/uikit/media/ImageUtils.h"
#include "app/web/WebPagesState.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Image.h"

namespace {

// One timed pass binds this many cells, so the reported milliseconds are for the whole hundred and
// not for one cell.
constexpr int kCells = 100;

// Relative to the web workspace. The same string names the file on disk, fills the entry's
// iconPath field and keys the baseline's map, so all three must come from here.
std::string iconPath(int i) { return "icons/bench" + std::to_string(i) + ".png"; }
std::string iconLink(int i) { return "https://img.test/icons/" + std::to_string(i) + ".png"; }

// Builds the icon files, the entries and the cells once for every benchmark here. Index i means
// the same icon number in each entry vector, and cell i is bound to entry i.
struct Fixture {
    Fixture() {
        char tmpl[] = "/tmp/dialer-localservices-cells-bench-XXXXXX";
        // mkdtemp overwrites the X's in place, so the template has to be a writable array; the
        // result is copied into root because the array dies with the constructor.
        root = mkdtemp(tmpl);
        platform::Device::setHomeDirectory(root);
        // 100 icons of 96 × 96 points at 2x, as the bundle ships them; the same in the cache.
        for (int i = 0; i < kCells; ++i) {
            // Each icon is one opaque colour derived from i. The product wraps at 32 bits and the
            // shift leaves 24, so the top byte stays ff: i = 0 gives ff000000, and i = 1 gives
            // 9e3779b1, shifted to 9e3779, hence ff9e3779.
            std::vector<uint32_t> pixels(192 * 192, 0xff000000u | static_cast<uint32_t>(i * 2654435761u >> 8));
            auto png = platform::Image::fromPixels(pixels, 192, 192)->pngData();
            mustSucceed(
                platform::Files::writeFileAtomically(
                    platform::Files::join(WebPagesState::webWorkSpacePath(), iconPath(i)), png.data(), png.size()),
                "writing an icon");
            // The same bytes go under the file name ImageUtils derives from the link, so that an
            // entry with only a link has a cached picture.
            mustSucceed(platform::Files::writeFileAtomically(
                            platform::Files::join(platform::Files::cachesDirectory(),
                                                  ImageUtils::cacheFileNameForUrl(iconLink(i))),
                            png.data(), png.size()),
                        "writing a cached icon");
        }
        for (bool bundle : {true, false}) {
            auto& favs = bundle ? bundleFavourites : cacheFavourites;
            auto& recs = bundle ? bundleRecommends : cacheRecommends;
            for (int i = 0; i < kCells; ++i) {
                // The raw strings open and close the JSON quotes around the inserted values: for i
                // = 7 this yields "identifier": "e7", "title": "服务7" and so on.
                std::string fields = R"("identifier": "e)" + std::to_string(i) + R"(", "title": "服务)" +
                                     std::to_string(i) + R"(", "subTitle": "附近优惠", "iconLink": ")" + iconLink(i) +
                                     R"(", "highlightStyle": "normal", "highlightText": "新")";
                // Both kinds of entry carry the link; only the bundle kind also names a file, and
                // that is the sole difference between the two runs.
                if (bundle) fields += R"(, "iconPath": ")" + iconPath(i) + "\"";
                auto json = platform::Json::parse("{" + fields + "}").value();
                favs.push_back(FavouriteItem::initWithJson(json));
                recs.push_back(CategoryItem::initWithJson(json));
            }
        }
        for (int i = 0; i < kCells; ++i) {
            favouriteCells.push_back(FavouriteCellView::initWithFrame({0, 0, 106, 95}));
            recommendCells.push_back(RecommendCellView::initWithFrame({0, 0, 80, 100}, nullptr));
        }
    }
    // Runs when the function-local static is destroyed at program exit, after the benchmarks have
    // finished with the files.
    ~Fixture() { std::system(("rm -rf '" + root + "'").c_str()); }

    std::string root;
    std::vector<std::shared_ptr<FavouriteItem>> bundleFavourites, cacheFavourites;
    std::vector<std::shared_ptr<CategoryItem>> bundleRecommends, cacheRecommends;
    std::vector<std::shared_ptr<FavouriteCellView>> favouriteCells;
    std::vector<std::shared_ptr<RecommendCellView>> recommendCells;
};

// Built at the first call. Each benchmark calls it ahead of its timed loop, which keeps the PNG
// encoding and file writing out of the figures.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_BindFavouriteCells(benchmark::State& state) {
    auto& f = fixture();
    // Argument 1 picks the bundle entries, 0 the cached ones.
    const auto& items = state.range(0) ? f.bundleFavourites : f.cacheFavourites;
    for (auto _ : state) {
        // The cells outlive the pass, so from the second pass on each one is bound again to the
        // entry it already shows.
        for (int i = 0; i < kCells; ++i) f.favouriteCells[i]->drawView(items[i]);
        benchmark::DoNotOptimize(f.favouriteCells.back()->icon());
    }
    // A binding that finds no picture would look fast; the last cell stands as the sample, and a
    // missing icon turns the result into an error.
    if (!f.favouriteCells.back()->icon()) state.SkipWithError("no icon bound");
}
BENCHMARK(BM_BindFavouriteCells)->ArgName("bundle")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_BindRecommendCells(benchmark::State& state) {
    auto& f = fixture();
    const auto& items = state.range(0) ? f.bundleRecommends : f.cacheRecommends;
    for (auto _ : state) {
        // The second argument counts from 1, so the cells get 1 to 100.
        for (int i = 0; i < kCells; ++i) f.recommendCells[i]->resetWithCategoryData(items[i], i + 1);
        benchmark::DoNotOptimize(f.recommendCells.back()->icon());
    }
    if (!f.recommendCells.back()->icon()) state.SkipWithError("no icon bound");
}
BENCHMARK(BM_BindRecommendCells)->ArgName("bundle")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The least a binding can do: the same texts and pictures, decoded once and kept in memory.
void BM_BaselineBindFromMemory(benchmark::State& state) {
    auto& f = fixture();
    std::map<std::string, std::shared_ptr<platform::Image>> decoded;
    // Filled before the timed loop, so no file is read while timing.
    for (int i = 0; i < kCells; ++i)
        decoded[iconPath(i)] = platform::Image::imageWithContentsOfFile(
            platform::Files::join(WebPagesState::webWorkSpacePath(), iconPath(i)));
    struct Bound {
        std::string title, subTitle;
        std::shared_ptr<platform::Image> icon;
    };
    std::vector<Bound> cells(kCells);
    for (auto _ : state) {
        for (int i = 0; i < kCells; ++i) {
            const auto& item = *f.bundleFavourites[i];
            cells[i].title = item.title.value_or("");
            cells[i].subTitle = item.subTitle.value_or("");
            // Copies a shared pointer, not pixels. Only the bundle entries have iconPath set,
            // which the dereference relies on, and each path is already a key of the map.
            cells[i].icon = decoded[*item.iconPath];
        }
        benchmark::DoNotOptimize(cells.back().icon);
    }
}
BENCHMARK(BM_BaselineBindFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace
