#pragma once
// Stand-in until app/contactlist: the factory of the group commands and the builder of the
// contacts tab's menu; here only the factory of least commands.
#include <any>
#include <cstdint>
#include <memory>

class GroupOperationCommandBase;

class GroupOperationCommandCreator {
public:
    // Null for a type outside 0 to 5 (3 adds members).
    static std::shared_ptr<GroupOperationCommandBase> commandForTypeWithData(int32_t type, std::any data = {});
};
