#pragma once
// The check record of one person in the multi-select contact picker, and the protocol that
// links the picker page, its view, its rows and search results, and the picker's callers.
// Every operation of the protocol is optional. Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Posted by a caller that is about to delete contacts in bulk: the picker shows its wait
// view. Then N_DISMISS_INDICATOR takes it away.
inline constexpr const char* N_SHOW_INDICATOR = "N_SHOW_INDICATOR";
inline constexpr const char* N_DISMISS_INDICATOR = "N_DISMISS_INDICATOR";
// Posted by the group SMS command before it asks for numbers: the picker closes itself.
inline constexpr const char* N_PREPARE_TO_SEND_SMS = "N_PREPARE_TO_SEND_SMS";

class SelectModel {
public:
    SelectModel() = default;
    SelectModel(int32_t personID, bool isChecked, std::string number = {})
        : personID(personID), isChecked(isChecked), number(std::move(number)) {}
    int32_t personID = 0;
    bool isChecked = false;
    // The row's main number; the picker itself does not read it.
    std::string number;
};

class SelectCellView;

class SelectViewProtocalDelegate {
public:
    virtual ~SelectViewProtocalDelegate() = default;
    // Picker → page → caller.
    virtual void selectViewFinish(const std::vector<int32_t>& personIDs) { (void)personIDs; }
    virtual void selectViewCancel() {}
    // Rows and search results → the owner of the ticks.
    virtual void selectItem(const SelectModel& model) { (void)model; }
    virtual void selectItemWithObject(const SelectModel& model, SelectCellView& row) {
        (void)model;
        (void)row;
    }
    virtual bool isSelectedPerson(int32_t personID) {
        (void)personID;
        return false;
    }
    virtual bool isSelectedPersonWithObject(int32_t personID, SelectCellView& row) {
        (void)personID;
        (void)row;
        return false;
    }
    virtual void cancelInput() {}
    virtual void willSelectView() {}
};
