#pragma once
// A node that never has children, and the leaf that is a filter: the person ids of the
// contacts it selects (none for "all contacts", meaning no filter).
#include <cstdint>
#include <optional>
#include <vector>

#include "app/contactlist/ExpandableNode.h"

class LeafNode : public ExpandableNode {
public:
    explicit LeafNode(std::optional<std::string> data = std::nullopt) : ExpandableNode(std::move(data)) {
        setCanHaveChildren(false);
    }
};

class LeafNodeWithContactIds : public LeafNode {
public:
    using Ids = std::vector<int32_t>;
    using LeafNode::LeafNode;

    const std::optional<Ids>& contactIds() const { return contactIds_; }
    void setContactIds(std::optional<Ids> ids) { contactIds_ = std::move(ids); }

private:
    std::optional<Ids> contactIds_;
};
