/*
 * Forwards ownership questions to the number map and renormalising to a change command, keeping no
 * state of its own.
 */
#include "app/contacts/NumberContacts.h"

#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/SimNormalizedContactCacheChangeCommand.h"

int32_t NumberContacts::contactOwning(const std::string& number) {
    return NumberPersonMappingModel::queryContactIDByNumber(number);
}

// The command is a temporary that exists only until onExecute returns.
void NumberContacts::renormalise(const std::function<void()>& action) {
    SimNormalizedContactCacheChangeCommand(action).onExecute();
}
