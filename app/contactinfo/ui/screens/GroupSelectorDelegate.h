#pragma once
// Told by the group selector page when it has applied a contact's group choice and leaves.
class GroupSelectorDelegate {
public:
    virtual ~GroupSelectorDelegate() = default;
    virtual void groupChanged() {}
};
