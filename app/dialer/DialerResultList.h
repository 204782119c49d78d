#pragma once
// The least dial-search result list: one plain row per hit of the dial-pad model's newest
// answer (name, then number), filling the page between the header and the tab bar. The
// full result page replaces it. Main thread only.
#include <memory>

#include "platform/ui/TableView.h"

class DialerResultList : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    static std::shared_ptr<DialerResultList> initWithFrame(const platform::Rect& frame);

    const std::shared_ptr<platform::TableView>& result_tableview() const { return table_; }
    // The hits of the model's newest answer; 0 while the input is empty.
    int resultCount() const;

    int numberOfRowsInSection(platform::TableView& table, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                   platform::IndexPath ip) override;

private:
    std::shared_ptr<platform::TableView> table_;
};
