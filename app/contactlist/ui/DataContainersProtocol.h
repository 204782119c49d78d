#pragma once
// What a contact list offers the filter drawer: the drawer hands it the chosen filter.
#include <memory>

class LeafNodeWithContactIds;

class DataContainersProtocol {
public:
    virtual ~DataContainersProtocol() = default;
    // Applies the leaf as filter and closes the drawer.
    virtual void refreshTableWithSelectedNode(const std::shared_ptr<LeafNodeWithContactIds>& node) = 0;
    // Applies the leaf as filter, leaving the drawer open.
    virtual void refreshTableWithSelectedNodeWithoutRestore(const std::shared_ptr<LeafNodeWithContactIds>&) {}
    // Back to the unfiltered list.
    virtual void noFilter() {}
    // Closes the drawer without changing the list.
    virtual void restoreViewLocationWithNoChange() {}
    virtual void restoreViewLocation() {}
    // Which of the optional messages this list implements.
    virtual bool implementsWithoutRestore() const { return false; }
    virtual bool implementsNoFilter() const { return false; }
    virtual bool implementsRestore() const { return false; }
};
