/*
 * Debug builds stop the program when a check runs on a thread other than the bound one, which is
 * the main thread or the first thread to check; release builds accept every call.
 */
#include "platform/dispatch/SequenceChecker.h"

#include <cstdio>
#include <cstdlib>

#include "platform/dispatch/RunLoop.h"

namespace platform {

#ifndef NDEBUG

namespace {

[[noreturn]] void wrongThread(const char* where, const char* bound) {
    std::fprintf(stderr, "%s called off %s\n", where ? where : "a one-thread type", bound);
    std::abort();
}

}  // namespace

SequenceChecker::SequenceChecker(Bind bind) : bind_(bind) {}

bool SequenceChecker::calledOnValidSequence() const {
    if (bind_ == Bind::MainThread) return isMainThread();
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id owner{};
    // The first check binds the checker to its thread.
    if (owner_.compare_exchange_strong(owner, self)) return true;
    // The failed exchange has loaded the bound id into `owner`, so this compares the caller with
    // the thread that claimed the checker.
    return owner == self;
}

void SequenceChecker::check(const char* where) const {
    if (!calledOnValidSequence())
        wrongThread(where, bind_ == Bind::MainThread ? "the main thread" : "the thread that owns it");
}

// An empty id is what the exchange in calledOnValidSequence expects, so the next FirstUse check
// claims the checker.
void SequenceChecker::detach() { owner_.store(std::thread::id{}); }

void checkOnMainThread(const char* where) {
    if (!isMainThread()) wrongThread(where, "the main thread");
}

#else

SequenceChecker::SequenceChecker(Bind) {}
bool SequenceChecker::calledOnValidSequence() const { return true; }
void SequenceChecker::check(const char*) const {}
void SequenceChecker::detach() {}
void checkOnMainThread(const char*) {}

#endif

}  // namespace platform
