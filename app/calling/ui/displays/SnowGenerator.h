#pragma once
// Seasonal snow over the calling screen. When the presentation system offers a background
// toast whose dates include today, the "voipbg" folder of the toast's download holds the
// calling screen's background ("backgroundimage*"), the pictures that fall ("falling*")
// and their settings ("settings*", JSON: "snow_size", "snow_alpha", "snow_speed"). Each
// startSnow lets up to three more pictures fall from above the top edge to below the
// bottom; a flake that landed waits above the top until it is reused. Random draws come
// from a uniform 32-bit source that tests seed. Main thread only.
//
// The folder must lie inside the presentation storage: a download path that is absolute,
// climbs with "..", or passes a link gives no background set. Pictures are read under a
// byte cap and decoded within the platform decoder's bounds, the settings under a size cap.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {
class Image;
class ImageView;
class View;
}  // namespace platform

class SnowGenerator : public std::enable_shared_from_this<SnowGenerator> {
public:
    using RandomSource = std::function<uint32_t()>;
    static constexpr size_t kMaxPictureBytes = 8u * 1024 * 1024;
    static constexpr size_t kMaxSettingsBytes = 64u * 1024;
    static constexpr int kFlakeFalling = 0;
    static constexpr int kFlakeIdle = 1;

    // The background set: the background picture, the falling pictures and the settings
    // (an empty dictionary without a settings file).
    struct BackgroundSet {
        std::shared_ptr<platform::Image> bg;
        std::vector<std::shared_ptr<platform::Image>> snows;
        platform::Value settings = platform::Value(platform::Value::Dictionary{});
    };

    // Builds the background set at once. Without a source, a generator seeded from the
    // system's entropy.
    static std::shared_ptr<SnowGenerator> initWithHolderView(const std::shared_ptr<platform::View>& holder,
                                                             RandomSource random = {});

    std::shared_ptr<platform::Image> pelhamPushBg() const;
    void startSnow();
    void stopSnow();

    // Steps, public for tests.
    void checkPelhamPushingSnow();
    bool getFromOriginals();
    void createNewSnow();
    void animateSnow(const std::shared_ptr<platform::ImageView>& flake);
    // The "voipbg" folder of a download path (relative to the storage folder), or none
    // when the path could leave the folder.
    static std::optional<std::string> voipbgFolder(const std::string& storageFolder, const std::string& downloadPath);
    // The set read from a folder; none without a background picture.
    [[nodiscard]] static std::optional<BackgroundSet> readBackgroundSet(const std::string& folder);

    const std::vector<std::shared_ptr<platform::ImageView>>& snows() const { return snows_; }
    const std::optional<BackgroundSet>& pelhamBgDic() const { return pelhamBgDic_; }

    SnowGenerator() = default;

private:
    int settingValue(const char* key) const;

    std::vector<std::shared_ptr<platform::ImageView>> snows_;
    std::optional<BackgroundSet> pelhamBgDic_;
    std::weak_ptr<platform::View> holderView_;
    RandomSource random_;
};
