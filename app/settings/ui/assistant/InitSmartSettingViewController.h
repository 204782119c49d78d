/*
 * One object is page, table data source, table delegate and cell delegate at once, so typing,
 * scrolling and row requests all work on the same members. Those members are filled in stages:
 * viewDidLoad creates the model, button, note and table, and the area code field follows when the
 * table asks for its row.
 */
#pragma once
// The first set-up page of the dialling assistant: the SIM's country and the home area code;
// "Done" shows once a code is typed and stores it. Leaving with the back button stores
// nothing. Main thread.
#include <memory>
#include <string>

#include "app/settings/ui/SettingCellView.h"
#include "platform/ui/TableView.h"
#include "app/uikit/pages/FennickViewController.h"

class CustomTextField;
class SmartDailerSettingModel;
class ZVHeaderButton;
namespace platform {
class Label;
}

class InitSmartSettingViewController : public FennickViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate,
                                       public SettingCellDelegate {
public:
    InitSmartSettingViewController() : FennickViewController(PageView::Own) {}
    ~InitSmartSettingViewController() override;
    std::string className() const override { return "InitSmartSettingViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Lets go of the button alone; textChangedWithKey checks for null before it uses it.
    void viewDidUnload() override { finishButton_.reset(); }

    // Stores the typed code and closes the page if the length is from 1 to
    // SettingCellView::kMaxNumberLength; otherwise it does nothing.
    void gotoSave();
    void gotoBack() override;
    void textChangedWithKey(const std::string& text, const std::string& key) override;
    void scrollViewDidScroll(platform::ScrollView&) override;

    bool implements(platform::TableOptional option) const override;
    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath) override;

    const std::shared_ptr<platform::TableView>& localTableView() const { return localTableView_; }
    const std::shared_ptr<CustomTextField>& areaCodeField() const { return areaCodeField_; }
    const std::shared_ptr<ZVHeaderButton>& finishButton() const { return finishButton_; }
    const std::shared_ptr<platform::Label>& noteLabel() const { return noteLabel_; }

private:
    // Set in viewDidLoad. The area code row reads it without a null check, so the table must not
    // ask for rows earlier.
    std::shared_ptr<SmartDailerSettingModel> settingModel_;
    std::shared_ptr<platform::TableView> localTableView_;
    // Replaced whenever the area code row is rebuilt, and null before the first time.
    std::shared_ptr<CustomTextField> areaCodeField_;
    std::shared_ptr<ZVHeaderButton> finishButton_;
    std::shared_ptr<platform::Label> noteLabel_;
};
