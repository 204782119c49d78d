#pragma once
// The shared data manager of the local-services home page, so far what the index reader
// and the web pages need of it: the web view of the local-services page shown last
// (held by app/web, which pushes page-storage values into it), the coupon query id, and
// the category extension list (the new-category tiles from the "更多" tile on). Safe from
// any thread: the index is read on a background queue.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"

namespace platform {
class WebView;
}
class NewCategoryItem;

class UIDataManager {
public:
    static UIDataManager& instance();

    std::shared_ptr<platform::WebView> web_view() const;
    void setWeb_view(const std::shared_ptr<platform::WebView>& view);

    std::optional<std::string> queryId() const;
    void setQueryId(std::optional<std::string> queryId);

    std::vector<std::shared_ptr<NewCategoryItem>> categoryExtendData() const;
    void setCategoryExtendData(std::vector<std::shared_ptr<NewCategoryItem>> items);

private:
    UIDataManager() = default;
    mutable platform::Mutex mutex_;
    std::optional<std::string> queryId_ GUARDED_BY(mutex_);
    std::vector<std::shared_ptr<NewCategoryItem>> categoryExtendData_ GUARDED_BY(mutex_);
};
