#pragma once
// The search row of the local-services list: the directory's city on the left, the search
// bar on the right. Each new row starts a location run; when it ends, the row either
// switches the directory to the located city, opens the city page, or leaves the choice
// alone (a located city replaces a chosen one at most once a day).
#include <memory>
#include <optional>
#include <string>

#include "app/localservices/ui/CitySelectView.h"
#include "app/localservices/IndexSections.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class SearchCellView;
class YellowDetailModel;

inline constexpr const char* N_CHANGE_CITY_SUCCESS = "N_CHANGE_CITY_SUCCESS";

class SearchRowView : public platform::View {
public:
    static constexpr int kRowTag = 1;
    static constexpr double kRowHeight = 45;
    static constexpr long long kLocatedCityDaySeconds = 86400;

    explicit SearchRowView(const platform::Rect& frame);
    ~SearchRowView() override;
    // Builds the row for the stored city and starts the location run (or, with location
    // services off, shows the alert).
    static std::shared_ptr<SearchRowView> initWithFrame(const platform::Rect& frame,
                                                        std::shared_ptr<SectionSearch> data);
    std::string className() const override { return "SearchRowView"; }

    void resetDataWithSearchItem(std::shared_ptr<SectionSearch> data);
    // Whether the located city c is to replace the chosen one.
    bool shouldChangeLocCity(const std::optional<std::string>& city) const;
    void startCityPage();
    // The end of a location run, with whether a position was found.
    void locationDidEnd(bool success);

    // The city page: the page server's base and "indexCity.html".
    static std::string cityPageUrl();
    // The city view's width for that city on this screen.
    static double cityViewWidth(const std::string& city);

    const std::shared_ptr<SearchCellView>& searhView() const { return searhView_; }
    const std::shared_ptr<CitySelectView>& citySelectView() const { return citySelectView_; }
    const std::string& selectedCity() const { return selectedCity_; }
    void setSelectedCity(std::string city) { selectedCity_ = std::move(city); }
    YellowDetailModel* yellowDetailModel() const { return yellowDetailModel_.get(); }

private:
    std::shared_ptr<SearchCellView> searhView_;
    std::shared_ptr<CitySelectView> citySelectView_;
    std::string selectedCity_;
    std::unique_ptr<YellowDetailModel> yellowDetailModel_;
};
