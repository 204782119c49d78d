/*
 * Flattens a type-erased list record into one plain struct, so that rows need not know which model
 * they show. It tries the possible pointer types in turn and copies the fields of the first that
 * matches and is not null.
 */
#include "app/dialer/ui/calllog/ContactsRowData.h"

#include "app/calllog/CallLogDataModel.h"
#include "app/calllog/DialResultModel.h"
#include "app/search/SearchItemModel.h"

ContactsRowData ContactsRowData::from(const std::any& record) {
    ContactsRowData out;
    if (const auto* call = std::any_cast<std::shared_ptr<CallLogDataModel>>(&record); call && *call) {
        out.call = *call;
        out.name = out.call->name.value_or("");
        out.number = out.call->number.value_or("");
        out.personID = out.call->personID;
        out.callerID = out.call->callerID;
        out.valid = true;
        return out;
    }
    std::shared_ptr<SearchItemModel> hit;
    // any_cast matches the exact stored type, so a derived pointer has to be asked for by its own
    // type.
    if (const auto* dial = std::any_cast<std::shared_ptr<DialResultModel>>(&record); dial && *dial) {
        hit = *dial;
        out.callerID = (*dial)->callerID;
    } else if (const auto* plain = std::any_cast<std::shared_ptr<SearchItemModel>>(&record); plain && *plain) {
        hit = *plain;
        if (auto asDial = std::dynamic_pointer_cast<DialResultModel>(hit)) out.callerID = asDial->callerID;
    }
    // A null pointer or an unknown type ends here with personID -1 and valid false.
    if (!hit) return out;
    out.hit = hit;
    out.name = hit->name;
    out.number = hit->number;
    out.personID = hit->personID;
    out.valid = true;
    return out;
}
