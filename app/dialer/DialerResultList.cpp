/*
 * Feeds a plain table with the dial-pad model's search hits. The row count and the cells both
 * fetch the hits afresh from the shared model, so no copy is kept here that could go stale.
 * Nothing here reloads the table; its user does that when the model's list changes.
 */
#include "app/dialer/DialerResultList.h"

#include "app/dialer/PhonePadModel.h"
#include "app/numbers/SearchResultModel.h"
#include "app/search/SearchItemModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace {
// Empty input gives no hits even when a list exists, since the model then queries the call log.
std::vector<std::shared_ptr<SearchItemModel>> hits() {
    auto model = PhonePadModel::getSharedPhonePadModel();
    if (model->input_number().empty() || !model->calllog_list()) return {};
    return model->calllog_list()->resultsOf<SearchItemModel>();
}
}  // namespace

// The table needs shared pointers to the list, which a constructor could not give out, hence the
// factory.
std::shared_ptr<DialerResultList> DialerResultList::initWithFrame(const platform::Rect& frame) {
    auto list = std::make_shared<DialerResultList>();
    list->table_ = std::make_shared<platform::TableView>(frame, platform::TableViewStyle::Plain);
    list->table_->setRowHeight(56);
    list->table_->setDataSource(list);
    list->table_->setTableDelegate(list);
    return list;
}

int DialerResultList::resultCount() const { return static_cast<int>(hits().size()); }

int DialerResultList::numberOfRowsInSection(platform::TableView&, int) { return resultCount(); }

std::shared_ptr<platform::TableViewCell> DialerResultList::cellForRowAtIndexPath(platform::TableView& table,
                                                                                 platform::IndexPath ip) {
    auto cell = table.dequeueReusableCellWithIdentifier("DialerResultRow");
    if (!cell)
        cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Subtitle,
                                                         std::string("DialerResultRow"));
    const auto rows = hits();
    // The hits may have shrunk since the rows were counted; a row past the end returns its cell
    // without new text.
    if (ip.row >= 0 && ip.row < static_cast<int>(rows.size())) {
        cell->textLabel()->setText(rows[ip.row]->name);
        if (cell->detailTextLabel()) cell->detailTextLabel()->setText(rows[ip.row]->number);
    }
    return cell;
}
