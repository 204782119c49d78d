#pragma once
// The city at the side of the local-services search row: a location icon and the city's
// name drawn on a grey field, the name blue while pressed. A tap remembers the page
// storage's city as the one chosen when the city page opened (the home page compares it
// when it shows again) and opens the city page.
//
// YellowPageModel keeps a current local-services city of its own in the user defaults.
#include <memory>
#include <optional>
#include <string>

#include "app/localservices/ui/YPUIView.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/web/QXUrl.h"
#include "platform/ui/Color.h"

namespace platform {
class Image;
}

class CitySelectView : public YPUIView {
public:
    // Where the pieces go in a rectangle, for the current icon and text.
    struct Layout {
        platform::Rect icon;
        double fontSize = 0;
        platform::Rect text;
    };

    explicit CitySelectView(const platform::Rect& frame) : YPUIView(frame) {}
    static std::shared_ptr<CitySelectView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "CitySelectView"; }
    std::string describeContent() const override;

    // A non-empty city replaces the one shown and rebuilds the city page's link; an empty
    // one changes nothing.
    void drawView(const std::string& city);
    void drawRect(const platform::Rect& rect) override;
    void doClick() override;
    Layout layoutInRect(const platform::Rect& rect) const;

    const std::string& text() const { return text_; }
    const std::string& city() const { return text_; }
    const QXUrl& qxUrl() const { return qxUrl_; }
    const std::shared_ptr<platform::Image>& icon() const { return icon_; }
    void setIcon(std::shared_ptr<platform::Image> icon) { icon_ = std::move(icon); }
    const std::optional<platform::Color>& bgColor() const { return bgColor_; }
    // The text's colour now.
    platform::Color textColor() const;

    // The user default that keeps the city current when the city page was opened.
    static constexpr const UserDefaultsKeyText& kSelectedCityKey = UserDefaultsCatalogue::kIndexCitySelected;

private:
    std::string text_;
    QXUrl qxUrl_;
    std::shared_ptr<platform::Image> icon_;
    std::optional<platform::Color> bgColor_;
};

class YellowPageModel {
public:
    static constexpr const UserDefaultsKeyText& kCurrentCityKey = UserDefaultsCatalogue::kCurrentYellowCityKey;
    // The kept city; while there is none, the user default is read (and kept).
    std::optional<std::string> currentCity();
    // Kept and written to the user defaults at once; none removes the default.
    void setCurrentCity(std::optional<std::string> city);

private:
    std::optional<std::string> currentCity_;
};
