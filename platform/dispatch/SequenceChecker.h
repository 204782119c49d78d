#pragma once
// Checks that a type used from one thread only is called there: pages, views and their
// models on the main thread, or an object confined to whichever thread first used it.
// A call from another thread would corrupt its state, so debug and test builds stop the
// program there, naming the call; release builds check nothing and cost nothing.
//
//   class Page {
//       void show() { sequence_.check("Page::show"); ... }
//       platform::SequenceChecker sequence_{platform::SequenceChecker::Bind::MainThread};
//   };
//   static void Registry::add(...) { platform::checkOnMainThread("Registry::add"); ... }
#include <atomic>
#include <thread>

namespace platform {

class SequenceChecker {
public:
    enum class Bind {
        MainThread,  // the process's main thread (the main run loop's)
        FirstUse,    // the thread of the first check after construction or detach()
    };

    explicit SequenceChecker(Bind bind = Bind::MainThread);
    SequenceChecker(const SequenceChecker&) = delete;
    SequenceChecker& operator=(const SequenceChecker&) = delete;

    // Whether the calling thread is the bound one (always true in release builds).
    bool calledOnValidSequence() const;
    // Stops the program, naming `where`, when the calling thread is not the bound one
    // (debug and test builds).
    void check(const char* where) const;
    // A FirstUse checker binds again at its next check (an object handed to another
    // thread for good).
    void detach();

private:
#ifndef NDEBUG
    Bind bind_;
    mutable std::atomic<std::thread::id> owner_{};
#endif
};

// The main-thread check of class operations and free functions (debug and test builds).
void checkOnMainThread(const char* where);

}  // namespace platform
