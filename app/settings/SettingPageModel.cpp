/*
 * Assembles a page from its sections and passes saving on to the settings record.
 */
#include "app/settings/SettingPageModel.h"

#include "app/foundation/settings/AppSettingsModel.h"
#include "app/settings/SettingSectionModel.h"

std::shared_ptr<SettingPageModel> SettingPageModel::pageWithTitleSectionsTypeSettings(
    const std::optional<std::string>& title, std::optional<Sections> sections, int32_t pageType,
    std::shared_ptr<AppSettingsModel> settings) {
    auto page = std::make_shared<SettingPageModel>();
    page->pageType = pageType;
    page->title = title;
    page->sections = std::move(sections);
    page->settings = std::move(settings);
    // The keys are copied once, so a key added to a section after this point does not reach the
    // page. Null sections are skipped, and repeated keys are kept.
    if (page->sections)
        for (const auto& section : *page->sections)
            if (section)
                page->monitorKeys.insert(page->monitorKeys.end(), section->monitorKeys.begin(),
                                         section->monitorKeys.end());
    return page;
}

// A page without a settings record reports false, just like a failed write.
bool SettingPageModel::save() const { return settings && settings->saveToFile(); }
