#pragma once
// One drawing element of a rich label: it draws itself into the current graphics context
// within a rectangle and reports the size it used. ZVDrawRichDefault is the empty element
// that the others build on.
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

class ZVDrawRichDelegate {
public:
    virtual ~ZVDrawRichDelegate() = default;
    virtual platform::Size drawElementRect(const platform::Rect& rect) = 0;
    virtual double minWidthOfContent() const = 0;
    virtual bool isAlwaysShow() const = 0;
    virtual void setIsAlwaysShow(bool always) = 0;
};

using ZVRichElements = std::vector<std::shared_ptr<ZVDrawRichDelegate>>;

class ZVDrawRichDefault : public ZVDrawRichDelegate {
public:
    platform::Size drawElementRect(const platform::Rect&) override { return {0, 0}; }
    double minWidthOfContent() const override { return 0; }
    bool isAlwaysShow() const override { return isAlwaysShow_; }
    void setIsAlwaysShow(bool always) override { isAlwaysShow_ = always; }

private:
    bool isAlwaysShow_ = false;
};
