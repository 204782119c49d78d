#pragma once
// The root page as the contacts tab page sees it: it keeps the all-contacts list and the
// filtered list, to leave their long-press modes when the user switches tabs.
#include <memory>

class AllViewController;
class FilterContactResultListView;

class ContactListHolder {
public:
    virtual ~ContactListHolder() = default;
    virtual void setContactViewController(std::shared_ptr<AllViewController> list) = 0;
    virtual void setFilterViewController(std::shared_ptr<FilterContactResultListView> list) = 0;
};
