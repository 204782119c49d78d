/*
 * Gives declarations short macros for stating which lock guards what, and passes each one through
 * DIALER_THREAD_ANNOTATION, the single place that decides whether an attribute is emitted.
 */
#pragma once
// Clang's thread-safety attributes, empty under other compilers. The clang build of
// the test command (-Wthread-safety -Werror=thread-safety) checks them.
//
//   platform::Mutex mutex_;
//   int count_ GUARDED_BY(mutex_) = 0;
//   void bumpLocked() REQUIRES(mutex_);
//
// See https://clang.llvm.org/docs/ThreadSafetyAnalysis.html for what each one means.

#if defined(__clang__)
#define DIALER_THREAD_ANNOTATION(x) __attribute__((x))
#else
// Expands to nothing, so the lock names inside the macros are never even parsed by other
// compilers.
#define DIALER_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) DIALER_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY DIALER_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) DIALER_THREAD_ANNOTATION(guarded_by(x))
// Guards the object pointed to, where GUARDED_BY guards the pointer itself.
#define PT_GUARDED_BY(x) DIALER_THREAD_ANNOTATION(pt_guarded_by(x))
#define ACQUIRED_BEFORE(...) DIALER_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define ACQUIRED_AFTER(...) DIALER_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
#define REQUIRES(...) DIALER_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define REQUIRES_SHARED(...) DIALER_THREAD_ANNOTATION(requires_shared_capability(__VA_ARGS__))
#define ACQUIRE(...) DIALER_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define ACQUIRE_SHARED(...) DIALER_THREAD_ANNOTATION(acquire_shared_capability(__VA_ARGS__))
#define RELEASE(...) DIALER_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define RELEASE_SHARED(...) DIALER_THREAD_ANNOTATION(release_shared_capability(__VA_ARGS__))
#define RELEASE_GENERIC(...) DIALER_THREAD_ANNOTATION(release_generic_capability(__VA_ARGS__))
// The first argument is the return value that means success, as in TRY_ACQUIRE(true).
#define TRY_ACQUIRE(...) DIALER_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define EXCLUDES(...) DIALER_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// Makes the analysis take the lock as held from this call on, without acquiring it.
#define ASSERT_CAPABILITY(x) DIALER_THREAD_ANNOTATION(assert_capability(x))
#define RETURN_CAPABILITY(x) DIALER_THREAD_ANNOTATION(lock_returned(x))
// Turns off checks of one function's body, for instance when a lock is taken in one callback and
// released in another.
#define NO_THREAD_SAFETY_ANALYSIS DIALER_THREAD_ANNOTATION(no_thread_safety_analysis)
