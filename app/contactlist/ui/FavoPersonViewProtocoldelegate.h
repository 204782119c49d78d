#pragma once
// The delegate chain of the favourites grid: a tile asks, through its page, the scroller
// and the grid, the screen that hosts the grid to show or close the pop-up's backdrop and
// tells it the page shown; the empty hint asks the host's own delegate for the picker.
#include <cstdint>
#include <memory>

namespace platform {
class View;
}

class FavoPersonViewProtocoldelegate {
public:
    virtual ~FavoPersonViewProtocoldelegate() = default;
    virtual void closeOperationView(const std::shared_ptr<platform::View>& view) = 0;
    virtual void showOperationView(const std::shared_ptr<platform::View>& view) { (void)view; }
    virtual void setCurrentPage(int32_t page) { (void)page; }
    virtual void showAllContactList() {}
};
