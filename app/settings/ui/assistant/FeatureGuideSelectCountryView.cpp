/*
 * Shows the top countries in a plain table and turns a tap into a delegate call with the entry's
 * name and code. The factory builds the table, ties it to the view and loads the rows. The view
 * doesn't close itself on a tap; what follows is up to the delegate.
 */
#include "app/settings/ui/assistant/FeatureGuideSelectCountryView.h"

#include "app/settings/ui/assistant/CountryRows.h"
#include "app/numbers/PredefCountriesUtil.h"
#include "app/uikit/rows/FennickTableViewCell.h"
#include "app/uikit/skin/WithSkin.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<FeatureGuideSelectCountryView> FeatureGuideSelectCountryView::initWithFrame(
    const platform::Rect& frame) {
    // The table is built here and not in the constructor, because the skin host and the weak data
    // source and delegate need a shared_ptr that already owns the view.
    auto view = std::make_shared<FeatureGuideSelectCountryView>(frame);
    view->tableView_ = std::make_shared<platform::TableView>(platform::Rect{0, 0, frame.size.width, frame.size.height},
                                                             platform::TableViewStyle::Plain);
    view->tableView_->setTableFooterView(std::make_shared<platform::View>());
    WithSkin::setSkinStyleWithHostForStyle(*view->tableView_, SkinHost(view),
                                           std::string("UITableView_withBackground_style"));
    view->tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(view));
    view->tableView_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(view));
    view->addSubview(view->tableView_);
    view->loadData();
    return view;
}

void FeatureGuideSelectCountryView::loadData() {
    // A missing list becomes an empty one, which gives a table without rows. The array is replaced
    // before the reload, since the table takes its count and cells from it.
    countryData_ = PredefCountriesUtil::top10CountryArray().value_or(platform::Value::Array{});
    if (tableView_) tableView_->reloadData();
}

void FeatureGuideSelectCountryView::gotoBack() {
    if (auto navigation = navigationController_.lock()) navigation->popViewController(true);
}

bool FeatureGuideSelectCountryView::implements(platform::TableOptional option) const {
    return option == platform::TableOptional::DidSelectRow;
}

std::shared_ptr<platform::TableViewCell> FeatureGuideSelectCountryView::cellForRowAtIndexPath(
    platform::TableView& table, platform::IndexPath ip) {
    return CountryRows::countryCell(table, kCellIdentifier, countryData_.at(ip.row), 210);
}

void FeatureGuideSelectCountryView::didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) {
    // The range check guards the unchecked [] below: with ten entries, rows 0 to 9 pass and row 10
    // is ignored.
    if (ip.row < 0 || static_cast<size_t>(ip.row) >= countryData_.size()) return;
    const auto& entry = countryData_[ip.row];
    if (auto delegate = selectRowDelegate_.lock())
        delegate->selectCountryWithCountryNameCountryCode(CountryRows::nameOf(entry), CountryRows::codeOf(entry));
}
