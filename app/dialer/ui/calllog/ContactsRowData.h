#pragma once
// What a contact-like row reads of its record, whichever record the list gave it: a call
// record, a search hit, or a dial-pad hit of a number outside the contacts. The pointers
// say which kind it is (at most one of call and hit is set).
#include <any>
#include <cstdint>
#include <memory>
#include <string>

class CallLogDataModel;
class CallerIDInfoModel;
class SearchItemModel;

struct ContactsRowData {
    std::string name;
    std::string number;
    int32_t personID = -1;
    std::shared_ptr<CallLogDataModel> call;
    std::shared_ptr<SearchItemModel> hit;
    std::shared_ptr<CallerIDInfoModel> callerID;
    bool valid = false;  // false for an empty or unknown record

    static ContactsRowData from(const std::any& record);
};
