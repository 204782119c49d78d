#pragma once
// Objects that take part in the responder chain. Touches a responder does not handle go to
// its next responder. One responder at a time may be the first responder: the one that takes
// typed text and edit-menu commands.
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Touch;
class Event;
using TouchList = std::vector<std::shared_ptr<Touch>>;

class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder();
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual void touchesBegan(const TouchList& touches, const Event& event);
    virtual void touchesMoved(const TouchList& touches, const Event& event);
    virtual void touchesEnded(const TouchList& touches, const Event& event);
    virtual void touchesCancelled(const TouchList& touches, const Event& event);

    // First responder. becomeFirstResponder asks the current one to resign first; either
    // may refuse, and then nothing changes. Main thread only.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<Responder> currentFirstResponder();

    // Edit commands ("cut:", "copy:", "paste:", "select:", "selectAll:", "delete:"): whether
    // the responder takes one now, and doing it. The edit menu asks the first responder.
    virtual bool canPerformAction(const std::string& action) const {
        (void)action;
        return false;
    }
    virtual void performAction(const std::string& action) { (void)action; }

protected:
    // Told after the responder became or stopped being the first responder.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
};

}  // namespace platform
