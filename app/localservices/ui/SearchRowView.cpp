/*
 * Builds the search row from the city kept in LocalStorage and lets a location run change that
 * city. The factory fills the row first and starts the run afterwards; the result comes back to
 * locationDidEnd. That method reads the located name from storage, asks shouldChangeLocCity
 * whether it counts, and then either switches the row to it or opens the city page. The steps
 * share their state through LocalStorage, where the chosen city, the last located city and its
 * time are kept as strings.
 */
#include "app/localservices/ui/SearchRowView.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/AppConfiguration.h"
#include "app/localservices/ui/SearchCellView.h"
#include "app/localservices/UIDataManager.h"
#include "app/localservices/UpdateService.h"
#include "app/localservices/ui/YPUIView.h"
#include "app/net/Reachability.h"
#include "app/web/LocalStorage.h"
#include "app/web/YellowDetailModel.h"
#include "platform/base/Utf.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Location.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AlertView.h"

namespace {

const char kWholeCountryCity[] = "全国";
const char kCitySuffix[] = "市";

// A value that is missing or not a string gives nullopt, so callers treat both alike.
std::optional<std::string> storedText(const std::string& key) {
    platform::Value v = LocalStorage::getItemWithKey(key);
    if (!v.isString()) return std::nullopt;
    return v.stringValue();
}

long long nowSeconds() { return static_cast<long long>(platform::Clock::now()); }

}  // namespace

SearchRowView::SearchRowView(const platform::Rect& frame) : platform::View(frame) {}

SearchRowView::~SearchRowView() = default;

std::string SearchRowView::cityPageUrl() { return AppConfiguration::yellowPageBaseUrl() + "indexCity.html"; }

double SearchRowView::cityViewWidth(const std::string& city) {
    const double w = 70 * ypLayoutScale();
    // Names of more than two UTF-16 units get 30 percent more room. At scale 1 "北京" gets 70 points
    // and "呼和浩特" 91.
    return platform::text::utf16Length(city) > 2 ? w * 1.3 : w;
}

std::shared_ptr<SearchRowView> SearchRowView::initWithFrame(const platform::Rect& frame,
                                                            std::shared_ptr<SectionSearch> data) {
    auto row = std::make_shared<SearchRowView>(frame);
    row->resetDataWithSearchItem(std::move(data));
    row->yellowDetailModel_ = std::make_unique<YellowDetailModel>(YellowDetailModel::Completion());
    row->yellowDetailModel_->updateAccuracy(platform::kLocationAccuracyKilometer);
    // The row owns the model, so the block holds the row only weakly; a result that comes after
    // the row is gone is dropped.
    std::weak_ptr<SearchRowView> weak = row;
    row->yellowDetailModel_->updateBlock([weak](bool success, const platform::Coordinate&) {
        if (auto self = weak.lock()) self->locationDidEnd(success);
    });
    if (platform::LocationManager::locationServicesEnabled()) {
        row->yellowDetailModel_->startLoaction();
    } else {
        auto text = [](const char* key) { return platform::Localization::localizedString(key); };
        auto alert = std::make_shared<platform::AlertView>(
            text("Location Service Disabled"),
            text("To re-enable, please go to Settings and turn on Location Service for this app."),
            std::weak_ptr<platform::AlertViewDelegate>(), std::optional<std::string>(),
            std::vector<std::string>{text("OK")});
        alert->show();
    }
    return row;
}

void SearchRowView::resetDataWithSearchItem(std::shared_ptr<SectionSearch> data) {
    std::string city = storedText(UserDefaultsCatalogue::kCity.name).value_or("");
    // With no city stored yet the whole country is chosen and written back, so later readers find
    // a city.
    if (city.empty()) {
        city = kWholeCountryCity;
        LocalStorage::setItemForKey(UserDefaultsCatalogue::kCity.name, platform::Value(city));
    }
    if (city != selectedCity_ || !searhView_) {
        // The loop walks its own copy of the list, because removing a view changes the row's list.
        for (auto subviews = this->subviews(); const auto& v : subviews) v->removeFromSuperview();
        const double h = bounds().size.height, w = cityViewWidth(city);
        citySelectView_ = CitySelectView::initWithFrame({0, 0, w, h});
        citySelectView_->setTag(SearchCellView::kCityViewTag);
        addSubview(citySelectView_);
        searhView_ = SearchCellView::initWithFrame({w, 0, bounds().size.width - w, h}, std::move(data));
        addSubview(searhView_);
        // UIDataManagerTable finds the row in a reused cell by this tag.
        setTag(kRowTag);
    }
    citySelectView_->drawView(UpdateService::instance().getSelectedCity(city));
    searhView_->drawView();
}

bool SearchRowView::shouldChangeLocCity(const std::optional<std::string>& city) const {
    long long t = 0;
    if (auto stored = storedText(UserDefaultsCatalogue::kCityLastCacheTime.name)) {
        try {
            t = std::stoll(*stored);
        } catch (...) {
            // A time that can't be read as a number counts as 0, like a missing one, instead of
            // throwing out of the method.
            t = 0;
        }
    }
    // After more than a day even the same city counts again. With a time 90000 seconds old the
    // answer is true at once; with one 3600 seconds old the names decide.
    if (nowSeconds() - t > kLocatedCityDaySeconds) return true;
    auto last = storedText(UserDefaultsCatalogue::kCityLast.name);
    return !city || !last || *city != *last;
}

void SearchRowView::locationDidEnd(bool success) {
    if (!success) {
        // The last located city is compared with itself here, so the answer is true only when the
        // day has passed or no last city is stored.
        if (shouldChangeLocCity(storedText(UserDefaultsCatalogue::kCityLast.name)) && Reachability::network() != 0)
            startCityPage();
        return;
    }
    // Turns "北京市" into "北京" before the name is looked up.
    std::string located = platform::text::replaceAll(
        storedText(UserDefaultsCatalogue::kNativeParamCity.name).value_or(""), kCitySuffix, "");
    if (located.empty()) {
        startCityPage();
        return;
    }
    // Mapped before the comparison and the storing below, so the last city is kept in the same
    // form as the one it is compared with next time.
    located = UpdateService::instance().getSelectedCity(located);
    if (shouldChangeLocCity(located)) {
        if (located == kWholeCountryCity) {
            startCityPage();
        } else {
            selectedCity_ = located;
            if (citySelectView_) citySelectView_->drawView(located);
            LocalStorage::setItemForKey(UserDefaultsCatalogue::kCity.name, platform::Value(located));
            // Posted after the city is stored, so an observer that reads the storage gets the new
            // one.
            platform::NotificationCenter::defaultCenter().post(N_CHANGE_CITY_SUCCESS);
        }
    }
    // Written whether or not the city was switched, so the day counts from the last run that gave
    // a city, not from the last change.
    LocalStorage::setItemForKey(UserDefaultsCatalogue::kCityLast.name, platform::Value(located));
    LocalStorage::setItemForKey(UserDefaultsCatalogue::kCityLastCacheTime.name,
                                platform::Value(std::to_string(nowSeconds())));
}

void SearchRowView::startCityPage() {
    if (UIDataManager::instance().checkDoubleClick()) return;
    ypOpenLink(QXUrl::initWithUrl(cityPageUrl()));
}
