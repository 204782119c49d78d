#pragma once
// A dial-pad search hit of a number outside the contacts: the number as shown, the
// part the typed digits matched, and the caller identity when one is cached.
#include <cstdint>
#include <memory>

#include "app/search/SearchItemModel.h"

class CallerIDInfoModel;

class DialResultModel : public SearchItemModel {
public:
    int32_t type = 0;  // set by callers only; the searches leave it 0
    std::shared_ptr<CallerIDInfoModel> callerID;
};
