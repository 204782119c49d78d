#pragma once
// The one way to open the page of a contact or of a number of no contact, and the call
// history of either. It pushes the pages on the application's navigation controller,
// keeps at most one contact page and one history page in the stack, is the delegate of
// both and turns their buttons, rows and header actions into ContactInfoUtil's actions,
// and refreshes the open pages when contacts, group memberships or calls change.
//
// Each page ends once (its Back, or its release when it left otherwise); the opener
// forgets only the page that ended. Change notices may come from any thread: they are
// handed to the main queue without waiting. A number page turns into the contact page of
// a person who was added or updated with that number; a contact page closes when its
// own person is deleted. Main thread only otherwise.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/contactpage/ui/ContactHistoryViewController.h"
#include "app/contactpage/ui/ContactInfoViewController.h"

namespace platform {
struct Notification;
}

class ContactInfoManager : public ContactInfoViewControllerDelegate,
                           public ContactHistoryViewControllerDelegate,
                           public std::enable_shared_from_this<ContactInfoManager> {
public:
    enum InfoType : int32_t { kNone = 0, kKnownContact = 1, kUnknownNumber = 2 };

    static std::shared_ptr<ContactInfoManager> instance();
    ~ContactInfoManager() override;

    void showContactInfoByPersonId(int32_t personId);
    void showContactInfoByPhoneNumber(const std::string& number);
    void showCallHistoryByPersonId(int32_t personId);
    void showCallHistoryByPhoneNumber(const std::string& number);
    int32_t getPersonId() const { return personId_; }
    // Closes the open contact page and the history page above it.
    void popToRootView();

    // Any thread.
    void refreshContactController();
    void refreshHistoryController();
    void refreshByPersonDataChanged(const platform::Notification& notification);
    void refreshGroupChanged(const platform::Notification& notification);

    // Contact page.
    void popViewController() override;
    void onRightButtonAction() override;
    void onIconButtonAction() override;
    void onButtonPressed(int tag) override;
    void deallocTheController() override;
    void onCellRightButtonPressed(const std::shared_ptr<ContactInfoCellModel>& model) override;
    void onSelectCell(const std::shared_ptr<ContactInfoCellModel>& model) override;
    // History page.
    void headerLeftButtonAction(int mode) override;
    void headerRightButtonAction(int mode) override;
    void deallocHistoryViewController() override;
    void deleteCallLog(const std::shared_ptr<CallLogDataModel>& call) override;
    void onSelectHistoryCell(const std::shared_ptr<CallLogDataModel>& call) override;

    std::shared_ptr<ContactInfoViewController> con() const { return con_.lock(); }
    std::shared_ptr<ContactHistoryViewController> hisCon() const { return hisCon_.lock(); }
    int32_t infoType() const { return infoType_; }
    const std::optional<std::string>& phoneNumber() const { return phoneNumber_; }
    int conTime() const { return static_cast<int>(openPages_.size()); }
    int conHisTime() const { return static_cast<int>(openHistories_.size()); }
    // Back to the state of a new process (tests).
    void resetForTesting();

private:
    ContactInfoManager() = default;
    void observe();
    void push(const std::shared_ptr<platform::ViewController>& page,
              const std::shared_ptr<platform::ViewController>& older);
    void fillContactPage(ContactInfoViewController& page) const;
    void openContactPage();
    void fillHistoryPage(ContactHistoryViewController& page) const;
    void openHistory(std::shared_ptr<ContactInfoModel> info, std::vector<std::shared_ptr<ContactHistoryInfo>> calls);
    void detailPageEnded(const ContactInfoViewController* page);
    void historyPageEnded(const ContactHistoryViewController* page);
    void applyPersonChange(int32_t personId, int32_t changeType);
    bool numberBelongsTo(int32_t personId) const;

    std::weak_ptr<ContactInfoViewController> con_;
    std::weak_ptr<ContactHistoryViewController> hisCon_;
    int32_t personId_ = 0;
    std::optional<std::string> phoneNumber_;
    int32_t infoType_ = kNone;
    std::vector<std::weak_ptr<ContactInfoViewController>> openPages_;
    std::vector<std::weak_ptr<ContactHistoryViewController>> openHistories_;
};
