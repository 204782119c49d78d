#pragma once
// Objects that take part in the responder chain. Touches a responder does not handle go to
// its next responder.
#include <memory>
#include <vector>

namespace platform {

class Touch;
class Event;
using TouchList = std::vector<std::shared_ptr<Touch>>;

class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder() = default;
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual void touchesBegan(const TouchList& touches, const Event& event);
    virtual void touchesMoved(const TouchList& touches, const Event& event);
    virtual void touchesEnded(const TouchList& touches, const Event& event);
    virtual void touchesCancelled(const TouchList& touches, const Event& event);
};

}  // namespace platform
