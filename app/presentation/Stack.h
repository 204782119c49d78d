#pragma once
// The enclosing containers of the element the XML converter is reading. Items are
// references into the converter's tree; the top of the stack is element 0.
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class Stack {
public:
    static Stack stack() { return Stack(); }
    // A null reference is ignored.
    void push(platform::Value* object);
    // Removes and returns the top; null when empty.
    platform::Value* pop();
    const std::vector<platform::Value*>& items() const { return items_; }
    std::string description() const;

private:
    std::vector<platform::Value*> items_;
};
