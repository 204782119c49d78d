/*
 * Encodes an instant-messaging entry as a dictionary of user name and service.
 */
#include "app/contacts/ContactDataModels.h"

platform::Value::Dictionary IMDataModel::encodeFields() const {
    return {{"username", platform::Value(username)}, {"service", platform::Value(service)}};
}
