/*
 * Paints a city name next to an icon and opens a link on a tap. drawView takes a city and fills
 * the text, background, link and icon that the other methods read; drawRect then gets its
 * positions from layoutInRect and paints. doClick relies on the link drawView built, and records
 * the stored city before opening it. YellowPageModel shares none of that state: it holds an
 * optional city in memory in front of one user default.
 */
#include "app/localservices/ui/CitySelectView.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/localservices/ui/SearchRowView.h"
#include "app/uikit/media/ImageUtils.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/web/LocalStorage.h"
#include "platform/base/Utf.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMeasurer.h"

namespace {

platform::Color cityHex(const char* hex) {
    return ImageUtils::colorFromHexStringAndDefaultColor(std::string(hex), platform::Color::clearColor());
}

platform::Font cityFont(double size) { return platform::Font::systemFont(size); }

}  // namespace

std::shared_ptr<CitySelectView> CitySelectView::initWithFrame(const platform::Rect& frame) {
    return std::make_shared<CitySelectView>(frame);
}

std::string CitySelectView::describeContent() const { return "text=\"" + text_ + "\""; }

void CitySelectView::drawView(const std::string& city) {
    if (city.empty()) return;
    text_ = city;
    bgColor_ = cityHex("#ffeeeeee");
    qxUrl_ = QXUrl::initWithUrl(SearchRowView::cityPageUrl());
    icon_ = ZVDialerResourceManager::sharedManager().getImageByName("location_highlight@2x.png");
    setNeedsDisplay();
}

platform::Color CitySelectView::textColor() const {
    return pressed() ? cityHex("#2da1f7") : platform::Color::blackColor();
}

CitySelectView::Layout CitySelectView::layoutInRect(const platform::Rect& rect) const {
    const double h = rect.size.height, s = ypLayoutScale();
    // Both sides start at 35% of the height, then the icon's shorter side shrinks so it keeps its
    // proportions. At a height of 40 the side is 14, so a 30 by 60 icon becomes 7 by 14.
    const double side = h * 7 / 20;
    double iw = side, ih = side;
    if (icon_ && icon_->size().width > 0 && icon_->size().height > 0) {
        const double w0 = icon_->size().width, h0 = icon_->size().height;
        if (h0 <= w0)
            ih = side * h0 / w0;
        else
            iw = side * w0 / h0;
    }
    Layout out;
    out.icon = {8 * s, (h - ih) / 2, iw, ih};
    // The length counts UTF-16 units rather than bytes, so a name of three common Chinese
    // characters counts as 3 and keeps the larger size; a fourth unit drops it to 13.
    out.fontSize = (platform::text::utf16Length(text_) > 3 ? 13 : 16) * s;
    const platform::Size size = platform::TextMeasurer::shared().sizeOfText(text_, cityFont(out.fontSize));
    // The icon starts at 8 * s, so this leaves a gap of 7 * s between the icon and the text.
    out.text = {iw + 15 * s, (h - size.height) / 2, size.width, size.height};
    return out;
}

void CitySelectView::drawRect(const platform::Rect& rect) {
    YPUIView::drawRect(rect);
    auto* context = platform::GraphicsContext::current();
    if (!context) return;
    if (bgColor_) {
        context->setFillColor(*bgColor_);
        context->fillRect(rect);
    }
    const Layout layout = layoutInRect(rect);
    if (icon_) context->drawImage(*icon_, layout.icon);
    platform::TextStyle style;
    style.font = cityFont(layout.fontSize);
    style.color = textColor();
    style.numberOfLines = 1;
    platform::TextMeasurer::shared().drawText(*context, text_, style, layout.text);
}

void CitySelectView::doClick() {
    // Nothing to open before a city was shown.
    if (!qxUrl_.url) return;
    platform::Value city = LocalStorage::getItemWithKey(UserDefaultsCatalogue::kCity.name);
    // Without a stored string the old default is removed, so it can't pass for the city of this
    // tap.
    if (city.isString())
        UserDefaultsCatalogue::write(kSelectedCityKey, city.stringValue());
    else
        UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kIndexCitySelected);
    ypOpenLink(qxUrl_);
    DialerUsageRecord::recordYellowPageValues("EV_YELLOWPAGE_CITY_ITEM",
                                              platform::Value::Dictionary{{"action", platform::Value("selected")}});
}

std::optional<std::string> YellowPageModel::currentCity() {
    // A missing default leaves the member unset, so the next call reads again.
    if (!currentCity_) currentCity_ = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kCurrentYellowCityKey);
    return currentCity_;
}

void YellowPageModel::setCurrentCity(std::optional<std::string> city) {
    currentCity_ = std::move(city);
    if (currentCity_)
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kCurrentYellowCityKey, *currentCity_);
    else
        UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kCurrentYellowCityKey);
    UserDefaultsCatalogue::synchronize();
}
