#pragma once
// The multi-select contact picker page. The caller makes it, sets the offered contacts
// (all contacts when none), the view type, the title, the group the search leaves out,
// whether it closes on confirm, and itself as delegate (held weakly), then pushes it.
// The page closes itself (only itself, on the main thread) on back, on confirm when it
// closes on confirm, on N_PREPARE_TO_SEND_SMS and on any contact change (reported as a
// cancel). After a confirm it shows a wait alert on N_SHOW_INDICATOR until
// N_DISMISS_INDICATOR. Main thread; the notifications may come from any thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/contactlist/ui/SelectModel.h"
#include "app/uikit/pages/FennickViewController.h"
#include "platform/foundation/NotificationCenter.h"

class ContactCacheDataModel;
class SelectView;
namespace platform {
class AlertView;
}

class SelectViewController : public FennickViewController, public SelectViewProtocalDelegate {
public:
    using Contacts = std::vector<std::shared_ptr<ContactCacheDataModel>>;
    static constexpr const char* kWaitTitle = "正在删除联系人";

    SelectViewController();
    ~SelectViewController() override;
    std::string className() const override { return "SelectViewController"; }

    void viewDidLoad() override;

    void selectViewFinish(const std::vector<int32_t>& personIDs) override;
    void selectViewCancel() override;
    void willDismissSelf();
    void showWaitView();
    void dismissWaitView();

    std::shared_ptr<SelectViewProtocalDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SelectViewProtocalDelegate> d) { delegate_ = std::move(d); }
    int viewType() const { return viewType_; }
    void setViewType(int type) { viewType_ = type; }
    const std::optional<std::string>& commandName() const { return commandName_; }
    void setCommandName(std::optional<std::string> name) { commandName_ = std::move(name); }
    bool autoDismiss() const { return autoDismiss_; }
    void setAutoDismiss(bool autoDismiss) { autoDismiss_ = autoDismiss; }
    const std::optional<Contacts>& dataList() const { return dataList_; }
    void setDataList(std::optional<Contacts> list) { dataList_ = std::move(list); }
    int32_t groupID() const { return groupID_; }
    void setGroupID(int32_t id) { groupID_ = id; }

    const std::shared_ptr<SelectView>& select_view() const { return selectView_; }
    // Null until the wait alert has been shown.
    const std::shared_ptr<platform::AlertView>& waitView() const { return waitView_; }

private:
    std::shared_ptr<SelectViewController> self();
    // Removes this page from its navigation controller, whichever page is on top.
    void closeSelf();
    void observe(const char* name, void (SelectViewController::*handler)());

    std::weak_ptr<SelectViewProtocalDelegate> delegate_;
    std::shared_ptr<SelectView> selectView_;
    int viewType_ = 0;
    std::optional<std::string> commandName_;
    bool autoDismiss_ = true;
    std::optional<Contacts> dataList_;
    int32_t groupID_ = 0;
    std::shared_ptr<platform::AlertView> waitView_;
    bool observingIndicator_ = false;
    bool closed_ = false;
};
