/*
 * Turns an operation type into a ready command: the switch picks the class, the target data is
 * attached, and the caller gets the command back without it having been run.
 */
#include "app/contactinfo/operation/OperationCommandCreator.h"

#include "app/contactinfo/operation/AddToContactCommand.h"
#include "app/contactinfo/operation/AddToFavoriteCommand.h"
#include "app/contactinfo/operation/AlipayTACommand.h"
#include "app/contactinfo/operation/CopyPhoneNumberCommand.h"
#include "app/contactinfo/operation/DeleteContactCommand.h"
#include "app/contactinfo/operation/EditContactCommand.h"
#include "app/contactinfo/operation/EditGroupCommand.h"
#include "app/contactinfo/operation/EditToCallCommand.h"
#include "app/contactinfo/operation/MakeCallCommand.h"
#include "app/contactinfo/operation/MoreCommand.h"
#include "app/contactinfo/operation/RemoveCallsCommand.h"
#include "app/contactinfo/operation/SendSMSCommand.h"
#include "app/contactinfo/operation/ShareContactCommand.h"

// Each call makes a new command, so two calls with the same type share no object. A new operation
// needs a case here as well as its class; until then its type yields null.
std::shared_ptr<OperationCommandBase> OperationCommandCreator::commandForType(int type, const std::any& data) {
    std::shared_ptr<OperationCommandBase> command;
    switch (type) {
    case EditContact: command = std::make_shared<EditContactCommand>(); break;
    case RemoveCalls: command = std::make_shared<RemoveCallsCommand>(); break;
    case EditToCall: command = std::make_shared<EditToCallCommand>(); break;
    case SendSMS: command = std::make_shared<SendSMSCommand>(); break;
    case ShareContact: command = std::make_shared<ShareContactCommand>(); break;
    case CopyPhoneNumber: command = std::make_shared<CopyPhoneNumberCommand>(); break;
    case DeleteContact: command = std::make_shared<DeleteContactCommand>(); break;
    case AlipayTA: command = std::make_shared<AlipayTACommand>(); break;
    case AddToContact: command = std::make_shared<AddToContactCommand>(); break;
    case EditGroup: command = std::make_shared<EditGroupCommand>(); break;
    case MakeCall: command = std::make_shared<MakeCallCommand>(); break;
    case More: command = std::make_shared<MoreCommand>(); break;
    case AddToFavorite: command = std::make_shared<AddToFavoriteCommand>(); break;
    // Leaves before the shared step below, which relies on a command being there. Callers have to
    // expect null for an unknown type.
    default: return nullptr;
    }
    // Done once for all types, so a case only has to construct its command.
    command->setTargetData(data);
    return command;
}
