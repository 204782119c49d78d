/*
 * Turns a type number into a command that carries its target. The delegate and the navigation
 * controller are not set here: the caller must supply a delegate before execute(), which does no
 * work without one, and a navigation controller for commands that show a sheet on its top page.
 */
#include "app/dialer/ui/operation/OperationCommandCreator.h"

#include "app/dialer/ui/operation/AddToContactCommand.h"
#include "app/dialer/ui/operation/AddToFavoriteCommand.h"
#include "app/dialer/ui/operation/AlipayTACommand.h"
#include "app/dialer/ui/operation/CopyPhoneNumberCommand.h"
#include "app/dialer/ui/operation/DeleteContactCommand.h"
#include "app/dialer/ui/operation/EditContactCommand.h"
#include "app/dialer/ui/operation/EditGroupCommand.h"
#include "app/dialer/ui/operation/EditToCallCommand.h"
#include "app/dialer/ui/operation/MakeCallCommand.h"
#include "app/dialer/ui/operation/MoreCommand.h"
#include "app/dialer/ui/operation/RemoveCallsCommand.h"
#include "app/dialer/ui/operation/SendSMSCommand.h"
#include "app/dialer/ui/operation/ShareContactCommand.h"

std::shared_ptr<OperationCommandBase> OperationCommandCreator::commandForType(int type, const OperationTarget& data) {
    std::shared_ptr<OperationCommandBase> command;
    // The type is a plain int, so numbers outside the enum can arrive: 10 makes a MakeCallCommand,
    // while 12 falls to the default. A new command needs both an enum value and a case here.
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
    // Returns before the target is set, since there is no command to set it on; callers must
    // expect null.
    default: return nullptr;
    }
    // Copies the variant, not the model in it: the command shares the row's object through its
    // shared_ptr.
    command->setTargetData(data);
    return command;
}
