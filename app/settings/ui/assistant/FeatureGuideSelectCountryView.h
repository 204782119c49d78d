/*
 * A view that is its own table's data source and delegate: the rows come from one array, and a tap
 * goes to a weakly held delegate. Create it with initWithFrame, as the constructor alone leaves
 * the table null and the array empty.
 */
#pragma once
// The short list of frequent countries, each with its calling code; a tap hands name and
// code to the delegate. Main thread.
#include <memory>
#include <string>

#include "app/settings/ui/assistant/RegisterProtocolDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace platform {
class NavigationController;
}

class FeatureGuideSelectCountryView : public platform::View,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "Cell_selectCountry_featureGuide";

    explicit FeatureGuideSelectCountryView(const platform::Rect& frame) : View(frame) {}
    std::string className() const override { return "FeatureGuideSelectCountryView"; }

    static std::shared_ptr<FeatureGuideSelectCountryView> initWithFrame(const platform::Rect& frame);
    // Can be called again to fetch the list afresh; without a table it only replaces the array.
    void loadData();
    // Pops the top page of the navigation controller, and does nothing if none was set or it is
    // gone.
    void gotoBack();

    void setNavigationController(std::weak_ptr<platform::NavigationController> navigation) {
        navigationController_ = std::move(navigation);
    }
    void setSelectRowdelegate(std::weak_ptr<RegisterProtocolDelegate> delegate) {
        selectRowDelegate_ = std::move(delegate);
    }
    const platform::Value::Array& countryData() const { return countryData_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    bool implements(platform::TableOptional option) const override;
    int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(countryData_.size()); }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath) override;

private:
    std::shared_ptr<platform::TableView> tableView_;
    // In display order: table row n is element n.
    platform::Value::Array countryData_;
    std::weak_ptr<platform::NavigationController> navigationController_;
    // Weak, because the delegate may be the page that owns this view, and a strong pointer would
    // then form a cycle.
    std::weak_ptr<RegisterProtocolDelegate> selectRowDelegate_;
};
