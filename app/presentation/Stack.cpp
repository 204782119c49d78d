/*
 * Keeps the items in a vector whose front is the top, so push and pop shift the rest and
 * description lists the innermost container first.
 */
#include "app/presentation/Stack.h"

void Stack::push(platform::Value* object) {
    if (object) items_.insert(items_.begin(), object);
}

platform::Value* Stack::pop() {
    if (items_.empty()) return nullptr;
    platform::Value* top = items_.front();
    items_.erase(items_.begin());
    return top;
}

std::string Stack::description() const {
    std::string out = "(";
    for (size_t i = 0; i < items_.size(); ++i) out += (i ? ", " : "") + items_[i]->description();
    return out + ")";
}
