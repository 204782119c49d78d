#pragma once
// A settings page shown as a grouped table under the header bar: one cell per row of its
// page model, a row's action on tap, and the page model built anew each time the page
// comes into view and whenever a settings key it watches changes (also while another
// page covers it). The about page adds its contact lines over the table. Main thread; a
// settings change posted on another thread is handled on the main thread while the
// poster waits.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/uikit/pages/FennickViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TableView.h"

namespace platform {
class Button;
}

class DefaultSettingCellView;
class DefaultSettingPageView;
class SettingItemModel;
class SettingPageModel;
class SettingSectionModel;

class DefaultSettingViewController : public FennickViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
public:
    static std::shared_ptr<DefaultSettingViewController> controllerWithPageModel(
        const std::shared_ptr<SettingPageModel>& model);
    DefaultSettingViewController() = default;
    ~DefaultSettingViewController() override;
    std::string className() const override { return "DefaultSettingViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Pops the page off its navigation stack.
    void gotoBack() override;
    // Builds the page model anew for the same page type and reloads the table.
    void reloadModelData();
    void onNotiSettingsItemChanged(const platform::Notification& notification);

    // Table.
    bool implements(platform::TableOptional method) const override;
    int numberOfSections(platform::TableView& table) override;
    std::optional<std::string> titleForHeaderInSection(platform::TableView& table, int section) override;
    int numberOfRowsInSection(platform::TableView& table, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                   platform::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath indexPath) override;

    std::shared_ptr<SettingSectionModel> sectionForIndex(int index) const;
    std::shared_ptr<SettingItemModel> itemForIndexPath(platform::IndexPath indexPath) const;
    std::shared_ptr<DefaultSettingCellView> cellviewForItemPosition(const std::shared_ptr<SettingItemModel>& item,
                                                                    int position);

    // The about page's contact lines.
    void setFeedbackInfo();
    void addLabelWithTextUrlPoint(const std::string& text, const std::optional<std::string>& url,
                                  platform::Point point);
    // Opens the link's address (the button's title) in the general web page.
    void urlBtnPressed(platform::Button& button);

    const std::shared_ptr<SettingPageModel>& model() const { return model_; }
    const std::shared_ptr<DefaultSettingPageView>& pageView() const { return view_; }

private:
    void initWithPageModel(const std::shared_ptr<SettingPageModel>& model);
    std::shared_ptr<DefaultSettingPageView> pageviewForPage(const std::shared_ptr<SettingPageModel>& model);
    void handleSettingChange(const std::string& key);

    std::shared_ptr<SettingPageModel> model_;
    std::shared_ptr<DefaultSettingPageView> view_;
    // The type rebuilt, kept also when a rebuild gives no page.
    int32_t pageType_ = -1;
    platform::NotificationCenter::Token observer_ = 0;
};
