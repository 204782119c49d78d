#pragma once
// A mutex the thread-safety analysis understands, and its scoped lock. The standard
// library's std::mutex carries no annotations, so members guarded with GUARDED_BY
// name a platform::Mutex (or platform::RecursiveMutex / SharedMutex) instead.
//
//   mutable platform::Mutex mutex_;
//   std::vector<Item> items_ GUARDED_BY(mutex_);
//   { platform::MutexLock lock(mutex_); items_.push_back(item); }
//
// Waiting on a condition: MutexLock::wait takes a std::condition_variable and
// re-checks nothing itself, so loop on the guarded state in the caller, where the
// analysis sees the lock held:
//   platform::MutexLock lock(mutex_);
//   while (!ready_) lock.wait(cv_);
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>

#include "platform/base/ThreadAnnotations.h"

namespace platform {

class CAPABILITY("mutex") Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() ACQUIRE() { m_.lock(); }
    void unlock() RELEASE() { m_.unlock(); }
    bool try_lock() TRY_ACQUIRE(true) { return m_.try_lock(); }

private:
    friend class MutexLock;
    std::mutex m_;
};

// Holds a Mutex for its scope; can let it go and take it again, and wait on a
// condition variable with it.
class SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : lock_(mutex.m_) {}
    ~MutexLock() RELEASE() {}
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

    void unlock() RELEASE() { lock_.unlock(); }
    void lock() ACQUIRE() { lock_.lock(); }

    // Lets the mutex go until `cv` is notified (or wakes spuriously); held again on
    // return.
    void wait(std::condition_variable& cv) { cv.wait(lock_); }
    // The same, for at most `timeout`; false when the time ran out.
    template <class Rep, class Period>
    bool waitFor(std::condition_variable& cv, const std::chrono::duration<Rep, Period>& timeout) {
        return cv.wait_for(lock_, timeout) == std::cv_status::no_timeout;
    }
    // The same, until `deadline`; false when it passed.
    template <class Clock, class Dur>
    bool waitUntil(std::condition_variable& cv, const std::chrono::time_point<Clock, Dur>& deadline) {
        return cv.wait_until(lock_, deadline) == std::cv_status::no_timeout;
    }

private:
    std::unique_lock<std::mutex> lock_;
};

class CAPABILITY("mutex") RecursiveMutex {
public:
    RecursiveMutex() = default;
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    void lock() ACQUIRE() { m_.lock(); }
    void unlock() RELEASE() { m_.unlock(); }

private:
    std::recursive_mutex m_;
};

class SCOPED_CAPABILITY RecursiveMutexLock {
public:
    explicit RecursiveMutexLock(RecursiveMutex& mutex) ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
    ~RecursiveMutexLock() RELEASE() {
        if (held_) mutex_.unlock();
    }
    RecursiveMutexLock(const RecursiveMutexLock&) = delete;
    RecursiveMutexLock& operator=(const RecursiveMutexLock&) = delete;
    // Lets the mutex go before the end of the scope.
    void unlock() RELEASE() {
        mutex_.unlock();
        held_ = false;
    }

private:
    RecursiveMutex& mutex_;
    bool held_ = true;
};

// Many readers or one writer.
class CAPABILITY("mutex") SharedMutex {
public:
    SharedMutex() = default;
    SharedMutex(const SharedMutex&) = delete;
    SharedMutex& operator=(const SharedMutex&) = delete;

    void lock() ACQUIRE() { m_.lock(); }
    void unlock() RELEASE() { m_.unlock(); }
    void lock_shared() ACQUIRE_SHARED() { m_.lock_shared(); }
    void unlock_shared() RELEASE_SHARED() { m_.unlock_shared(); }

private:
    std::shared_mutex m_;
};

class SCOPED_CAPABILITY WriterLock {
public:
    explicit WriterLock(SharedMutex& mutex) ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
    ~WriterLock() RELEASE() { mutex_.unlock(); }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

private:
    SharedMutex& mutex_;
};

class SCOPED_CAPABILITY ReaderLock {
public:
    explicit ReaderLock(SharedMutex& mutex) ACQUIRE_SHARED(mutex) : mutex_(mutex) { mutex_.lock_shared(); }
    ~ReaderLock() RELEASE() { mutex_.unlock_shared(); }
    ReaderLock(const ReaderLock&) = delete;
    ReaderLock& operator=(const ReaderLock&) = delete;

private:
    SharedMutex& mutex_;
};

}  // namespace platform
