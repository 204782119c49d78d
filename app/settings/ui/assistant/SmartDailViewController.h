#pragma once
// The dialling assistant's page: the my-phone row; on a Chinese SIM the suggestions and
// automatic-dial switches; with suggestions on the roaming switch, one switch per IP rule of
// the SIM carrier's profile and the excluded-numbers row. The profile's first call-back rule
// is not shown: it follows the shown call-back rule's switch. Every choice is stored in the
// dial-rule settings or, for a rule, under the rule's own key. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "app/numbers/SmartDailerSettingModel.h"
#include "app/settings/ui/SettingCellView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "app/uikit/pages/FennickViewController.h"

class RuleModel;

class SmartDailViewController : public FennickViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public SettingCellDelegate {
public:
    // Set by the number layer when the SIM changed; read and cleared here.
    static constexpr const UserDefaultsKeyBool& kSimChangedKey = SmartDailerSettingModel::kSimChangedKey;
    static constexpr double kSectionHeaderHeight = 30;

    SmartDailViewController() : FennickViewController(PageView::Own) {}
    ~SmartDailViewController() override;
    std::string className() const override { return "SmartDailViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void reloadTableView();
    void RemoveRuleFromIPRuleArray();
    void moreSettingsForIPRulesWithRuleKeyIsOn(const std::string& key, bool on);
    void loadInitView();
    // The SIM-change alert's answer: 1 is "Ok".
    void alertViewClickedButtonAtIndex(int index);
    void gotoBack() override;

    void changeSwitchWithKey(bool on, const std::string& key) override;

    bool implements(platform::TableOptional option) const override;
    int numberOfSections(platform::TableView&) override { return 5; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    double heightForHeaderInSection(platform::TableView&, int) override { return kSectionHeaderHeight; }
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath) override;

    const std::shared_ptr<platform::TableView>& dailerTableView() const { return dailerTableView_; }
    const std::vector<std::shared_ptr<RuleModel>>& IPRuleArray() const { return IPRuleArray_; }
    const std::shared_ptr<RuleModel>& ruleBeingRemovedFromDisplay() const { return ruleBeingRemovedFromDisplay_; }

private:
    bool suggestionsOn() const;
    std::string headerText(int section) const;

    std::shared_ptr<SmartDailerSettingModel> settingModel_;
    std::shared_ptr<platform::TableView> dailerTableView_;
    std::vector<std::shared_ptr<RuleModel>> IPRuleArray_;
    std::shared_ptr<RuleModel> ruleBeingRemovedFromDisplay_;
    platform::NotificationCenter::Token carrierObserver_ = 0;
};
