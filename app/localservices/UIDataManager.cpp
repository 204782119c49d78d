#include "app/localservices/UIDataManager.h"

#include "app/localservices/IndexItems.h"
#include "app/web/YellowPageSeams.h"

UIDataManager& UIDataManager::instance() {
    static auto* manager = new UIDataManager();
    return *manager;
}

std::shared_ptr<platform::WebView> UIDataManager::web_view() const { return YellowPageSeams::lastWebView(); }

void UIDataManager::setWeb_view(const std::shared_ptr<platform::WebView>& view) {
    YellowPageSeams::setLastWebView(view);
}

std::optional<std::string> UIDataManager::queryId() const {
    platform::MutexLock lock(mutex_);
    return queryId_;
}

void UIDataManager::setQueryId(std::optional<std::string> queryId) {
    platform::MutexLock lock(mutex_);
    queryId_ = std::move(queryId);
}

std::vector<std::shared_ptr<NewCategoryItem>> UIDataManager::categoryExtendData() const {
    platform::MutexLock lock(mutex_);
    return categoryExtendData_;
}

void UIDataManager::setCategoryExtendData(std::vector<std::shared_ptr<NewCategoryItem>> items) {
    platform::MutexLock lock(mutex_);
    categoryExtendData_ = std::move(items);
}
