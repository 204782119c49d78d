#pragma once
// The online tab's failure view (an icon, "Failed to load" and the retry line; a tap asks
// the delegate to load again) and its empty view. Both live as long as the skin page and
// take the new skin's icon and grey at every skin change.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace platform

class RemoteSkinReloadView;

class RemoteSkinReloadViewDelegate {
public:
    virtual ~RemoteSkinReloadViewDelegate() = default;
    virtual void remoteSkinReloadViewClicked(RemoteSkinReloadView& view) = 0;
};

class RemoteSkinReloadView : public platform::View {
public:
    explicit RemoteSkinReloadView(const platform::Rect& frame);
    ~RemoteSkinReloadView() override;
    static std::shared_ptr<RemoteSkinReloadView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "RemoteSkinReloadView"; }

    std::shared_ptr<RemoteSkinReloadViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<RemoteSkinReloadViewDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<platform::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<platform::Label>& connectionFailLabel() const { return connectionFailLabel_; }
    const std::shared_ptr<platform::Label>& connectionRetryLabel() const { return connectionRetryLabel_; }

    void viewTapped();
    void changeSkin();

private:
    void build();

    std::shared_ptr<platform::ImageView> iconView_;
    std::shared_ptr<platform::Label> connectionFailLabel_;
    std::shared_ptr<platform::Label> connectionRetryLabel_;
    std::weak_ptr<RemoteSkinReloadViewDelegate> delegate_;
};

class RemoteSkinEmptyView : public platform::View {
public:
    explicit RemoteSkinEmptyView(const platform::Rect& frame);
    ~RemoteSkinEmptyView() override;
    static std::shared_ptr<RemoteSkinEmptyView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "RemoteSkinEmptyView"; }

    const std::shared_ptr<platform::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<platform::Label>& label() const { return label_; }

    void changeSkin();

private:
    void build();

    std::shared_ptr<platform::ImageView> iconView_;
    std::shared_ptr<platform::Label> label_;
};
