/*
 * Makes a new base command for an accepted type, the same class for all six; the data argument is
 * ignored.
 */
#include "app/contactlist/GroupOperationCommandCreator.h"

#include "app/contactlist/GroupOperationCommandBase.h"

std::shared_ptr<GroupOperationCommandBase> GroupOperationCommandCreator::commandForTypeWithData(int32_t type,
                                                                                                std::any) {
    if (type < 0 || type > 5) return nullptr;
    return std::make_shared<GroupOperationCommandBase>();
}
