#pragma once
// The tap and swipe actions of the call-log and dial-search rows. The list settings choose
// one action per gesture ("ListOnClick", "ListSwipeLeft", "ListSwipeRight"): 0 call,
// 1 message, 2 the contact's numbers in a sheet, 3 the clear-calls sheet; any other value
// does nothing. Each row owns one strategy. Main thread only.
//
// Two things live above the call history and reach it through hooks the application
// fills: queueing the start-up alert manager's reminder (alert type 0, the
// put-the-app-to-the-bottom reminder) and emptying the dial input.
#include <any>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/uikit/rows/ContactsCellStrategyDelegate.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/uikit/sheets/FennickPopUpSheet.h"

class PanContactsCellStrategy : public ContactsCellStrategyDelegate,
                                public FennickPopUpSheetDelegate,
                                public std::enable_shared_from_this<PanContactsCellStrategy> {
public:
    enum Action : int { kCall = 0, kMessage = 1, kShowAllNumbers = 2, kClearCallLogs = 3 };
    enum SheetType : int { kClearSheet = 3, kNumbersSheet = 7 };
    static constexpr const UserDefaultsKeyBool& kReminderShownKey =
        UserDefaultsCatalogue::kIsPutAppToBottomReminderAlreadyShown;
    // A start-up alert goes through RowAlertsClient, the emptied dial input through CallRowsClient.

    // The icons of an action: {normal, past the threshold}; none for an unknown action.
    static std::optional<std::array<const char*, 2>> iconNames(int action);

    // ContactsCellStrategyDelegate
    std::shared_ptr<platform::Image> imageForMove(int type, bool isNormalImage) override;
    void onClick(const std::any& data) override;
    void onPanClick(const std::any& data, int type) override;
    void createPanGestureFor(const std::shared_ptr<platform::TableViewCell>& cell, PanAction action) override;
    void removePanGestureFor(const std::shared_ptr<platform::TableViewCell>& cell) override;
    void setPopupSheetBlock(std::function<void()> appear, std::function<void()> disappear) override;

    // FennickPopUpSheetDelegate
    void doClickOnPopUpSheet(int index, int tag, const std::vector<std::string>& info) override;
    void doClickIconButton(int index, int tag, const std::vector<std::string>& info) override;

    void excuteActionWithData(int action, const std::any& data);
    // The clear sheet's rows: 0 "Remove last call", 1 "Clear all calls".
    void doClearLogsAfterClick(int index);

    // The sheet opened last, while it shows.
    std::shared_ptr<FennickPopUpSheet> currentSheet() const { return sheet_.lock(); }

private:
    void call(const std::any& data);
    void message(const std::any& data);
    void showAllNumbers(const std::any& data);
    void clearCallLogs(const std::any& data);
    void presentSheet(const std::optional<std::string>& title, std::vector<std::string> content, int type);

    std::any currentData_;
    std::function<void()> willAppearPopupSheet_;
    std::function<void()> willDisappearPopupSheet_;
    std::weak_ptr<FennickPopUpSheet> sheet_;
};
