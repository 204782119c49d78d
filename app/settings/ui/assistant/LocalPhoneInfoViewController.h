#pragma once
// The my-phone page: the SIM's country, the home area code and, on a Chinese SIM, the
// carrier. The country and carrier rows open their pages and store what they hand back;
// an edited area code is stored when editing ends, also when the page is left. Main thread.
#include <memory>
#include <string>

#include "app/settings/ui/assistant/RegisterProtocolDelegate.h"
#include "app/settings/ui/SettingCellView.h"
#include "platform/ui/TableView.h"
#include "app/uikit/pages/FennickViewController.h"

class SmartDailerSettingModel;

class LocalPhoneInfoViewController : public FennickViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public SettingCellDelegate,
                                     public RegisterProtocolDelegate {
public:
    static constexpr const char* kAreaCodeKey = "areacode";

    LocalPhoneInfoViewController() : FennickViewController(PageView::Own) {}
    ~LocalPhoneInfoViewController() override;
    std::string className() const override { return "LocalPhoneInfoViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void textDidEndEditingWithKey(const std::string& text, const std::string& key) override;
    void selectCountryWithCountryNameCountryCode(const std::string& name, const std::string& code) override;
    void selectCountryWithCountryNameCountryCodeCarrier(const std::string& name, const std::string& code,
                                                        const std::string& carrier) override;
    void setSimInfoWithCountryCodeCarrier(const std::string& code, const std::string& carrier);
    void reloadData();
    void gotoBack() override;
    void scrollViewDidScroll(platform::ScrollView&) override;

    bool implements(platform::TableOptional option) const override;
    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath) override;

    const std::shared_ptr<platform::TableView>& localTableView() const { return localTableView_; }
    const std::string& carrier() const { return carrier_; }

private:
    std::shared_ptr<SmartDailerSettingModel> settingModel_;
    std::shared_ptr<platform::TableView> localTableView_;
    std::string carrier_;
};
