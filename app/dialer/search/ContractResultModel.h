#pragma once
// A contact-list hit that may carry a caption: the name of the matched property, an
// instant-messaging service or the label of a labelled value (attribute hits only).
#include <optional>
#include <string>

#include "app/search/SearchItemModel.h"

class ContractResultModel : public SearchItemModel {
public:
    std::optional<std::string> type;
};
