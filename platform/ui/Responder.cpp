/*
 * Passes unhandled touches along the next-responder chain until one overrides the handler or the
 * chain ends, and keeps the single first responder in two globals that are set and cleared
 * together. Taking the role makes the current holder resign first.
 */
#include "platform/ui/Responder.h"

namespace platform {

namespace {
// The first responder; main thread only, as all of the UI.
std::weak_ptr<Responder> g_first;
const Responder* g_firstRaw = nullptr;  // identity, still valid while the weak one expires
}  // namespace

Responder::~Responder() {
    // By now the weak pointer has expired and cannot say who held the role, so the raw address
    // decides.
    if (g_firstRaw == this) {
        g_first.reset();
        g_firstRaw = nullptr;
    }
}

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

bool Responder::isFirstResponder() const { return g_firstRaw == this && !g_first.expired(); }

std::shared_ptr<Responder> Responder::currentFirstResponder() { return g_first.lock(); }

bool Responder::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // Reached only after this responder agreed to take the role, so its own refusal leaves the
    // current holder untouched.
    if (auto current = g_first.lock()) {
        if (!current->resignFirstResponder()) return false;
    }
    auto self = weak_from_this().lock();
    if (!self) return false;  // only shared-owned responders take the role
    g_first = self;
    g_firstRaw = this;
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    // Cleared before the hook runs, so the hook already sees no first responder.
    g_first.reset();
    g_firstRaw = nullptr;
    didResignFirstResponder();
    return true;
}

}  // namespace platform
