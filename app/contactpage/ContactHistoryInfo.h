#pragma once
// One day of a contact's or number's calls: the day's text and its calls in display order.
#include <string>

#include "app/calllog/CallLogDataModel.h"

class ContactHistoryInfo {
public:
    std::string dateStr;
    CallLogList dateArray;
};
