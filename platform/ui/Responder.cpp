#include "platform/ui/Responder.h"

namespace platform {

void Responder::touchesBegan(const TouchList& t, const Event& e) {
    if (auto n = nextResponder()) n->touchesBegan(t, e);
}
void Responder::touchesMoved(const TouchList& t, const Event& e) {
    if (auto n = nextResponder()) n->touchesMoved(t, e);
}
void Responder::touchesEnded(const TouchList& t, const Event& e) {
    if (auto n = nextResponder()) n->touchesEnded(t, e);
}
void Responder::touchesCancelled(const TouchList& t, const Event& e) {
    if (auto n = nextResponder()) n->touchesCancelled(t, e);
}

}  // namespace platform
