#include "app/contacts/SimNormalizedContactCacheChangeCommand.h"

#include "app/contacts/NumberPersonMappingModel.h"
#include "app/numbers/PhoneNumber.h"

SimNormalizedContactCacheChangeCommand::SimNormalizedContactCacheChangeCommand(Action action)
    : action_(std::move(action)) {}

void SimNormalizedContactCacheChangeCommand::excuteEngine() {
    if (action_) action_();
}

void SimNormalizedContactCacheChangeCommand::excuteCache() {
    changes_ = ContactCacheDataManager::instance()->updateNormalizeNumberCacheWhenSimChange();
}

void SimNormalizedContactCacheChangeCommand::excuteMapping() { NumberPersonMappingModel::rebuildFromCache(); }

bool SimNormalizedContactCacheChangeCommand::executeDB() {
    // The table, not the cache, decides the rows: it also holds the rows of a start that
    // shows no contact (access refused) and of a cache not loaded yet.
    auto phoneNumber = PhoneNumber::sharedInstance();
    rows_ = ContactCacheProvider::rewriteNormalizedNumbers(
        [&](const std::string& number) { return phoneNumber->getNormalizedNumber(number); });
    return rows_.has_value();
}

void SimNormalizedContactCacheChangeCommand::onExecute() {
    excuteEngine();
    excuteCache();
    excuteMapping();
    (void)executeDB();  // the cache is rebuilt from the address book at the next load
}
