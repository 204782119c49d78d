#pragma once
// The vertical index bar beside a sectioned contact list: a column of keys (a heart for
// the favourites, "#", A to Z and "*") drawn in one pass. A touch or a drag on it tells
// the owner the key under the finger each time it changes; the owner scrolls its list.
// The slot height is fixed at creation. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

// The owner of an index bar.
class SectionIndexDelegate {
public:
    virtual ~SectionIndexDelegate() = default;
    // On every touch-down (after the key was reported when it changed).
    virtual void addClearView() = 0;
    virtual void beginNavigateSection(const std::string& key) = 0;
    // Declared for the owners; the bar never sends it.
    virtual void move(const std::string& key) = 0;
    virtual void endNavigateSection() = 0;
};

class SectionIndexView : public platform::View {
public:
    static constexpr double kKeyWidth = 20;
    static constexpr double kFontSize = 10;

    using platform::View::View;
    std::string className() const override { return "SectionIndexView"; }

    // The bar with the 29 keys, no key current and the slot height from the frame.
    static std::shared_ptr<SectionIndexView> initSectionIndexView(const platform::Rect& frame);
    static const std::vector<std::string>& defaultKeys();

    // Ends any navigation (also when none is in progress).
    void clear();

    const std::vector<std::string>& keys() const { return keys_; }
    // A new key list keeps the slot height.
    void setKeys(std::vector<std::string> keys) { keys_ = std::move(keys); }
    int current_section() const { return current_; }
    void setCurrent_section(int section) { current_ = section; }
    std::shared_ptr<SectionIndexDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SectionIndexDelegate> d) { delegate_ = std::move(d); }
    double constvalue() const { return slot_; }

    // The key index for a y in the bar, clamped to the first and last keys.
    int indexForY(double y) const;

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchList& touches, const platform::Event& event) override;
    void drawRect(const platform::Rect& rect) override;

private:
    void report(int index);
    void end();

    std::vector<std::string> keys_;
    int current_ = -1;
    std::weak_ptr<SectionIndexDelegate> delegate_;
    double slot_ = 0;
};
