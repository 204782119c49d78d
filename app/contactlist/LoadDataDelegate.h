#pragma once
// Whoever wants to hear that a filter node's load began or ended (the tree's rows and the
// drawer). Every begin is matched by exactly one end.
class ExpandableNode;

class LoadDataDelegate {
public:
    virtual ~LoadDataDelegate() = default;
    virtual void onBeginLoadData() = 0;
    virtual void onEndLoadData(ExpandableNode& node) = 0;
};
