/*
 * Fills a view with a grouped table and makes the settings page controller its data source and
 * delegate, so the rows come from the controller and this view only lays out and reloads.
 */
#include "app/settings/ui/DefaultSettingPageView.h"

#include "app/settings/ui/DefaultSettingViewController.h"
#include "app/uikit/skin/WithSkin.h"
#include "platform/ui/TableView.h"

std::shared_ptr<DefaultSettingPageView> DefaultSettingPageView::pageViewWithFrameController(
    const platform::Rect& frame, const std::shared_ptr<DefaultSettingViewController>& controller) {
    auto view = std::make_shared<DefaultSettingPageView>(frame);
    // Set-up stands apart from construction because shared_from_this works only once a shared
    // pointer owns the view.
    view->initWithController(controller);
    return view;
}

void DefaultSettingPageView::initWithController(const std::shared_ptr<DefaultSettingViewController>& controller) {
    const auto size = bounds().size;
    tableView_ = std::make_shared<platform::TableView>(platform::Rect{0, 0, size.width, size.height},
                                                       platform::TableViewStyle::Grouped);
    // Removed so that the skin's background colour can show.
    tableView_->setBackgroundView(nullptr);
    tableView_->setDataSource(controller);
    tableView_->setTableDelegate(controller);
    tableView_->setBounces(false);
    // Bindings are held weakly: they go with this view.
    WithSkin::setSkinStyleWithHostForStyle(
        *tableView_, SkinHost(std::static_pointer_cast<platform::View>(shared_from_this())), "defaultBackground_color");
    addSubview(tableView_);
}

void DefaultSettingPageView::refreshPage() {
    // Does nothing until the set-up has made the table.
    if (tableView_) tableView_->reloadData();
}
