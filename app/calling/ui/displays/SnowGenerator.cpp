/*
 * Turns a downloaded folder of pictures and settings into one background set and drops flakes from
 * it over a holder view. The set is read once at construction through checkPelhamPushingSnow;
 * startSnow then draws a count and, for each flake, reuses an idle one or makes a new one, and
 * both ways end in animateSnow. The flake's tag joins the two: it says falling while the animation
 * runs, and the completion sets it to idle, which offers the flake to the next startSnow. Without
 * a set no flake is made.
 */
#include "app/calling/ui/displays/SnowGenerator.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <random>

#include "app/presentation/BackgroundImageToast.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/dispatch/SequenceChecker.h"

using platform::Files;
using platform::Rect;

namespace {

std::string lowercased(const std::string& s) {
    std::string out = s;
    // std::tolower is undefined for negative values other than EOF, so bytes from 0x80 up have to
    // arrive as unsigned char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool beginsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::optional<platform::Value::Bytes> readCapped(const std::string& path, size_t cap) {
    auto size = Files::fileSize(path);
    // The size is checked before the read, so an oversized file is not loaded into memory; a file
    // of exactly cap bytes passes.
    if (!size || *size > cap) return std::nullopt;
    return Files::readFile(path);
}

std::shared_ptr<platform::Image> loadPicture(const std::string& path, const std::string& lowerName) {
    auto bytes = readCapped(path, SnowGenerator::kMaxPictureBytes);
    if (!bytes) return nullptr;
    // The scale turns pixels into points: a "@2x" picture 40 pixels high counts as 20 points, the
    // height from which createNewSnow derives the flake's side.
    const double scale = lowerName.find("@3x.") != std::string::npos   ? 3
                         : lowerName.find("@2x.") != std::string::npos ? 2
                                                                       : 1;
    return platform::Image::imageWithData(*bytes, scale);
}

SnowGenerator::RandomSource systemRandom() {
    // std::function copies its target. Sharing the engine lets the copies continue one sequence
    // instead of each repeating it.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return static_cast<uint32_t>((*engine)()); };
}

}  // namespace

std::shared_ptr<SnowGenerator> SnowGenerator::initWithHolderView(const std::shared_ptr<platform::View>& holder,
                                                                 RandomSource random) {
    auto g = std::make_shared<SnowGenerator>();
    g->holderView_ = holder;
    g->random_ = random ? std::move(random) : systemRandom();
    g->snows_.reserve(25);
    g->checkPelhamPushingSnow();
    return g;
}

std::optional<std::string> SnowGenerator::voipbgFolder(const std::string& storageFolder,
                                                       const std::string& downloadPath) {
    if (storageFolder.empty()) return std::nullopt;
    auto download = Files::pathInside(storageFolder, downloadPath);
    if (!download) return std::nullopt;
    return Files::pathInside(*download, "voipbg");
}

std::optional<SnowGenerator::BackgroundSet> SnowGenerator::readBackgroundSet(const std::string& folder) {
    BackgroundSet set;
    std::optional<platform::Value> settings;
    for (const auto& name : Files::listDirectory(folder)) {
        auto path = Files::pathInside(folder, name);  // no links
        if (!path || Files::isDirectory(*path)) continue;
        const std::string lower = lowercased(name);
        if (beginsWith(lower, "falling")) {
            if (auto picture = loadPicture(*path, lower)) set.snows.push_back(picture);
        } else if (beginsWith(lower, "backgroundimage")) {
            set.bg = loadPicture(*path, lower);
        } else if (beginsWith(lower, "settings")) {
            auto bytes = readCapped(*path, kMaxSettingsBytes);
            // Dropping an earlier result first lets the last listed settings file decide; if that
            // one is too large or no JSON dictionary, the set keeps its empty default.
            settings.reset();
            if (bytes) {
                auto value = platform::Json::parse(
                    std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
                if (value && value->isDictionary()) settings = std::move(value);
            }
        }
    }
    if (!set.bg) return std::nullopt;
    if (settings) set.settings = std::move(*settings);
    return set;
}

void SnowGenerator::checkPelhamPushingSnow() {
    platform::checkOnMainThread("SnowGenerator::checkPelhamPushingSnow");
    // Clearing first means that each early return below leaves no set, not the one from an earlier
    // call.
    pelhamBgDic_.reset();
    auto system = PelhamManager::sharedPSInstance();
    if (!system) return;
    auto toast = std::dynamic_pointer_cast<BackgroundImageToast>(system->getBackgroundImageToast());
    if (!toast) return;
    if (!FunctionUtility::isCurrentBetweenDateAndDate(toast->startTime.value_or(""), toast->endTime.value_or("")))
        return;
    auto download = toast->getDownloadFilePathInner();
    if (!download) return;
    std::string storage = system->storagePath();
    if (storage.empty()) storage = Files::documentsDirectory();
    auto folder = voipbgFolder(storage, *download);
    if (!folder) return;
    pelhamBgDic_ = readBackgroundSet(*folder);
}

std::shared_ptr<platform::Image> SnowGenerator::pelhamPushBg() const {
    return pelhamBgDic_ ? pelhamBgDic_->bg : nullptr;
}

// Returns 0 for a missing set, a value of another type and text that atoi cannot read, so callers
// take 0 as "not set". A numeric string counts: "5" gives 5.
int SnowGenerator::settingValue(const char* key) const {
    if (!pelhamBgDic_) return 0;
    const platform::Value& v = pelhamBgDic_->settings[key];
    if (v.isNumber()) return static_cast<int>(v.intValue());
    if (v.isString()) return std::atoi(v.stringValue().c_str());
    return 0;
}

void SnowGenerator::startSnow() {
    platform::checkOnMainThread("SnowGenerator::startSnow");
    // The mask gives 0 to 3, so a call may well add nothing.
    const uint32_t n = random_() & 3;
    for (uint32_t i = 0; i < n; ++i) {
        if (!snows_.empty() && getFromOriginals()) continue;
        createNewSnow();
    }
}

bool SnowGenerator::getFromOriginals() {
    for (const auto& flake : snows_) {
        if (flake->tag() != kFlakeIdle) continue;
        // Tagged before the loop in startSnow comes round again, so one call cannot pick the same
        // flake twice.
        flake->setTag(kFlakeFalling);
        animateSnow(flake);
        return true;
    }
    return false;
}

void SnowGenerator::createNewSnow() {
    if (!pelhamBgDic_ || pelhamBgDic_->snows.empty()) return;
    const auto& pictures = pelhamBgDic_->snows;
    // The order of draws is picture, x, side (only without snow_size), y, alpha (only without
    // snow_alpha), then drift and duration in animateSnow. Scripted sources depend on it.
    auto picture = pictures[random_() % pictures.size()];
    // The lower bound of 1 keeps the modulo below from dividing by zero.
    const auto screenW = static_cast<uint32_t>(std::max(1.0, std::trunc(double(screenWidth()))));
    const double x = random_() % screenW;
    const double h = picture->size().height;
    const int size = settingValue("snow_size");
    // A picture 40 points high gets side 40 with snow_size 2. Without the setting, a draw of 0
    // gives 40 + 20 = 60 and a draw of 4 gives 8 + 20 = 28.
    double side;
    if (size != 0)
        side = std::trunc(h * size / 2);
    else
        side = std::trunc(h / (1 + random_() % 5) + h / 2);
    // The bottom edge starts 0 to 49 points above the screen: draw 13 and side 40 give y = -53.
    const double y = -double(random_() % 50) - side;
    const int alphaSetting = settingValue("snow_alpha");
    const double alpha = alphaSetting != 0 ? double(alphaSetting / 3) : 0.5 + double(random_() % 30) / 60;
    auto flake = std::make_shared<platform::ImageView>(Rect{x, y, side, side});
    flake->setImage(picture);
    flake->setTag(kFlakeFalling);
    flake->setAlpha(alpha);
    flake->setUserInteractionEnabled(false);
    if (auto holder = holderView_.lock()) holder->addSubview(flake);
    snows_.push_back(flake);
    animateSnow(flake);
}

void SnowGenerator::animateSnow(const std::shared_ptr<platform::ImageView>& flake) {
    const Rect start = flake->frame();
    const double drift = double(random_() % 100) - 50;
    const double endX = std::trunc(start.origin.x + drift);
    // Speed 0 or unset gives level 2 and falls of 20 to 39 s, speed 1 gives 15 to 34 s, and 2 or
    // more gives 10 to 29 s.
    const int level = std::max(0, 2 - settingValue("snow_speed"));
    const double duration = double(random_() % 20) + 10 + 5 * level;
    const double endY = std::trunc(double(screenHeight()));
    platform::View::animateWithDuration(
        duration, 0, platform::AnimationOption::LayoutSubviews | platform::AnimationOption::CurveEaseInOut,
        [&] {
            flake->setFrame({endX, endY, start.size.width, start.size.height});
        },
        [flake, start](bool) {
            flake->setFrame(start);
            flake->setTag(kFlakeIdle);
        });
}

void SnowGenerator::stopSnow() {
    for (const auto& flake : snows_) flake->removeFromSuperview();
    snows_.clear();
}
