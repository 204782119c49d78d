#pragma once
// Makes one operation command by its type number for a list item: 0 edit contact, 1 remove
// calls, 2 edit to call, 3 send SMS, 4 share, 5 copy number, 6 delete contact, 7 Alipay
// transfer, 8 add to contact, 9 edit groups, 10 call, 13 more, 14 favourite; no command for
// 11, 12 or any other number.
#include <memory>

#include "app/dialer/ui/operation/OperationTarget.h"

class OperationCommandBase;

class OperationCommandCreator {
public:
    enum Type : int {
        EditContact = 0,
        RemoveCalls = 1,
        EditToCall = 2,
        SendSMS = 3,
        ShareContact = 4,
        CopyPhoneNumber = 5,
        DeleteContact = 6,
        AlipayTA = 7,
        AddToContact = 8,
        EditGroup = 9,
        MakeCall = 10,
        More = 13,
        AddToFavorite = 14,
    };
    static std::shared_ptr<OperationCommandBase> commandForType(int type, const OperationTarget& data);
};
