#pragma once
// The group SMS command (type 2): the user picks contacts of the shown node, chooses among
// the numbers of every picked contact that has several, and the composer opens with all
// chosen numbers as recipients (the one-number contacts first, in the picker's order, then
// the chosen numbers section by section). Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/GroupOperationCommandBase.h"
#include "app/contactlist/ui/SelectModel.h"
#include "app/uikit/pages/CommonMultiSelectTableView.h"
#include "app/uikit/sheets/FennickPopUpSheet.h"

class GroupSendSMSCommand : public GroupOperationCommandBase,
                            public SelectViewProtocalDelegate,
                            public CommonMultiSelectProtocol,
                            public FennickPopUpSheetDelegate {
public:
    bool canExecute(int32_t) override { return true; }
    std::string getCommandName() const override;
    void onClickedWithPageNode(const Node& node) override;
    // The given number strings become the recipients.
    void onExecute(const std::any& object) override;

    void selectViewFinish(const std::vector<int32_t>& personIDs) override;
    void selectViewCancel() override;
    void checkFinish(const MultiSelectSections& sections) override;
    void sendSmsTo(const std::vector<std::string>& numbers);

    void doClickOnPopUpSheet(int index, int tag, const std::vector<std::string>& info) override;
    void doClickOnCancelButtonWithTag(int) override {}

    const std::vector<std::string>& sendSMSList() const { return sendSMSList_; }
    static std::shared_ptr<GroupSendSMSCommand> running();

private:
    std::vector<std::string> sendSMSList_;
};
