/*
 * Everything here rests on a summary of the item's calls: whether it exists decides if the command
 * can run, its values fill the sheet, and its newest time picks the single call to delete. The
 * summary is not stored but read from the call log at each step. Once the sheet is up, a tap or a
 * cancel ends the command.
 */
#include "app/dialer/ui/operation/RemoveCallsCommand.h"

#include "app/calllog/CallLogDBA.h"
#include "app/dialer/ui/operation/PhoneChoice.h"
#include "app/uikit/FunctionUtility.h"
#include "platform/foundation/Localization.h"

std::optional<std::array<int32_t, 3>> RemoveCallsCommand::getTheFirstANDLastCallTimeWithPersonIDOrPhoneNumber(
    int32_t personID, const std::optional<std::string>& number) {
    auto summary = CallLogDBA::summaryOfCallsWithPersonIDOrPhoneNumber(personID, number);
    if (!summary) return std::nullopt;
    // The order is a contract: sheetContent reads all three places by index, and the single delete
    // uses place 0.
    return std::array<int32_t, 3>{summary->newestTime, summary->oldestTime, summary->count};
}

std::optional<std::array<int32_t, 3>> RemoveCallsCommand::getTheFirstANDLastCallTime() const {
    return getTheFirstANDLastCallTimeWithPersonIDOrPhoneNumber(personId(), phoneNumber());
}

// Two texts per row: row 0 removes the last call, row 1 clears them all. doClickOnPopUpSheet
// depends on this order. A count of 5 gives "5 calls since" and the oldest date, in localized
// words.
std::vector<std::string> RemoveCallsCommand::sheetContent(const std::array<int32_t, 3>& summary) {
    const std::string newest = FunctionUtility::getSystemFormatDateString(summary[0]);
    const std::string oldest = FunctionUtility::getSystemFormatDateString(summary[1]);
    return {platform::L("Remove last call"), platform::L("on") + " " + newest, platform::L("Clear all calls"),
            std::to_string(summary[2]) + " " + platform::L("calls") + " " + platform::L("since") + " " + oldest};
}

void RemoveCallsCommand::onExecute() {
    logEvent("EV_COMMAND_REMOVE_CALLS");
    auto summary = getTheFirstANDLastCallTime();
    // Returning before the hold lets execute() send the closing notice itself.
    if (!summary) return;
    holdUntilNotified();
    PhoneChoice::show("Clear call logs", sheetContent(*summary), kSheetType,
                      std::dynamic_pointer_cast<FennickPopUpSheetDelegate>(shared_from_this()), navController());
}

void RemoveCallsCommand::doClickOnPopUpSheet(int index, int, const std::vector<std::string>&) {
    if (index == 1) {
        (void)CallLogDBA::deleteCallsWithPersonIDOrPhoneNumber(personId(),
                                                               phoneNumber());  // the list shows what the store holds
    } else if (index == 0) {
        // Read again because the log may have changed while the sheet was up; the time used is the
        // newest at the tap.
        if (auto summary = getTheFirstANDLastCallTime())
            (void)CallLogDBA::deleteCallsWithPersonIDOrPhoneNumberAtCallTime(
                personId(), phoneNumber(), (*summary)[0]);  // the list shows what the store holds
    }
    // Reached for every index and whatever the deletion returned, so the hold does not outlast the
    // tap.
    notifyCommandExecuted();
}

void RemoveCallsCommand::doClickOnCancelButtonWithTag(int) { notifyCommandExecuted(); }
