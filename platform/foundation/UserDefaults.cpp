/*
 * Keeps each suite of settings in memory and saves it to its own property list. A change marks the
 * suite dirty and sets a due time; the registry's writer thread saves suites that are due, and a
 * block on the main run loop can save sooner when end-of-turn writing is on. Both paths end in
 * synchronize(), which copies the values under mutex_ and writes the file under writeMutex_ alone.
 * Where both locks are held, writeMutex_ is taken first, and the registry's lock is released
 * before suites are saved.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/dispatch/RunLoop.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {
// Checks containers to their full depth, so one null or record anywhere inside makes the whole
// value unstorable.
bool storable(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::Record: return false;
    case Value::Type::Array:
        for (const auto& e : v.arrayValue())
            if (!storable(e)) return false;
        return true;
    case Value::Type::Dictionary:
        for (const auto& [k, e] : v.dictionaryValue())
            if (!storable(e)) return false;
        return true;
    default: return true;
    }
}
}  // namespace

// Holds every open suite and the writer thread that saves them on schedule. At normal
// process exit it stops the thread and writes whatever is unsaved. It is never
// destroyed, so that code running late in the exit (other singletons) can still use it.
class UserDefaultsRegistry {
public:
    static UserDefaultsRegistry& instance() {
        // The static initializer runs once even with several threads calling, so the exit handler
        // is registered once.
        static UserDefaultsRegistry* r = [] {
            auto* p = new UserDefaultsRegistry();
            std::atexit([] { instance().shutdown(); });
            return p;
        }();
        return *r;
    }

    std::shared_ptr<UserDefaults> suite(const std::string& name) {
        // The name becomes a file name, so anything that could lead out of the preferences folder
        // is refused with a null pointer.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return nullptr;
        // The folder is made when the suite is first written.
        std::string path = Files::join(Device::homeDirectory(), "Library/Preferences/" + name + ".plist");
        MutexLock lock(mutex_);
        // The key is the path, not the name, so a changed home directory gives a separate suite.
        // Creating it under the lock keeps two threads from making two objects for one file.
        auto& slot = suites_[path];
        if (!slot) slot = std::make_shared<UserDefaults>(name, path);
        return slot;
    }

    void scheduleWriter() {
        MutexLock lock(mutex_);
        // The thread starts with the first change. Once stopping_ is set no new one may start,
        // because shutdown() has already taken the old one out and nothing would join another.
        if (!writer_.joinable() && !stopping_) writer_ = std::thread([this] { run(); });
        cv_.notify_all();
    }

    // Returns shared pointers so that callers can save the suites without holding mutex_, even if
    // the registry forgets them meanwhile.
    std::vector<std::shared_ptr<UserDefaults>> all() {
        MutexLock lock(mutex_);
        std::vector<std::shared_ptr<UserDefaults>> out;
        for (auto& [p, s] : suites_) out.push_back(s);
        return out;
    }

    void forgetAll() {
        std::map<std::string, std::shared_ptr<UserDefaults>> forgotten;
        {
            MutexLock lock(mutex_);
            // Emptying the map first lets the waits for suite locks happen outside the registry's
            // lock, and suites asked for from now on are read from their files again.
            forgotten.swap(suites_);
        }
        for (auto& [p, s] : forgotten) {
            // Waits for a write in progress; a forgotten suite is never written afterwards
            // by someone still holding it.
            MutexLock writing(s->writeMutex_);
            MutexLock l(s->mutex_);
            s->dirty_ = false;
        }
    }

    bool writesAtEndOfTurn() const { return endOfTurn_.load(); }
    void setWritesAtEndOfTurn(bool on) { endOfTurn_.store(on); }
    double delay() const { return delay_.load(); }
    void setDelay(double d) { delay_.store(d); }

    // Stops the writer and saves every suite; later changes are saved by synchronize().
    void shutdown() {
        std::thread writer;
        {
            MutexLock lock(mutex_);
            stopping_ = true;
            cv_.notify_all();
            // The thread is taken out and joined without the lock: run() needs mutex_ to wake from
            // its wait and see stopping_, so joining under it would deadlock.
            writer.swap(writer_);
        }
        if (writer.joinable()) writer.join();
        for (auto& s : all()) s->synchronize();
    }

private:
    // Polls the clock in force (real or fake) a few times a second; cheap, and it lets a
    // fake clock's jumps take effect without the writer knowing about them.
    void run() {
        MutexLock lock(mutex_);
        while (!stopping_) {
            lock.waitFor(cv_, std::chrono::milliseconds(250));
            if (stopping_) break;
            // saveDueSuites() takes mutex_ again through all(), and file writes should not hold up
            // callers of suite().
            lock.unlock();
            UserDefaults::saveDueSuites();
            lock.lock();
        }
    }

    Mutex mutex_;
    std::condition_variable cv_;
    std::map<std::string, std::shared_ptr<UserDefaults>> suites_ GUARDED_BY(mutex_);
    std::thread writer_ GUARDED_BY(mutex_);
    bool stopping_ GUARDED_BY(mutex_) = false;
    // Atomic because markChangedLocked() reads these two while holding a suite's lock, without
    // taking the registry's.
    std::atomic<double> delay_{5.0};
    std::atomic<bool> endOfTurn_{false};
};

UserDefaults::UserDefaults(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {
    // A damaged file is kept aside, and every value that can still be read is kept.
    if (auto stored = PropertyList::readStore(path_).value; stored && stored->isDictionary())
        values_ = stored->dictionaryValue();
}

UserDefaults::~UserDefaults() = default;

std::shared_ptr<UserDefaults> UserDefaults::standard() { return suite(Device::bundleIdentifier()); }

std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& name) {
    return UserDefaultsRegistry::instance().suite(name);
}

Value UserDefaults::objectForKey(std::string_view key) const {
    {
        MutexLock lock(mutex_);
        // Stored values win over registered defaults, and both win over the device's language and
        // locale answered below.
        if (auto it = values_.find(key); it != values_.end()) return it->second;
        if (auto it = registered_.find(key); it != registered_.end()) return it->second;
    }
    if (key == "AppleLanguages") {
        Value::Array langs;
        for (auto& l : Device::preferredLanguages()) langs.emplace_back(l);
        return Value(std::move(langs));
    }
    if (key == "AppleLocale") return Value(Device::localeIdentifier());
    return Value();
}

// Registered defaults do not count, which tells a chosen value from a fallback.
bool UserDefaults::hasStoredValue(std::string_view key) const {
    MutexLock lock(mutex_);
    return values_.find(key) != values_.end();
}

bool UserDefaults::setObjectForKey(const Value& value, const std::string& key) {
    if (value.isNull()) {
        removeObjectForKey(key);
        return true;
    }
    if (!storable(value)) return false;
    bool queue;
    {
        MutexLock lock(mutex_);
        values_[key] = value;
        // Whether to queue is decided under the lock, but the queueing itself waits until the lock
        // is released, so the run loop is not called with it held.
        queue = markChangedLocked();
    }
    if (queue) queueWrite();
    UserDefaultsRegistry::instance().scheduleWriter();
    return true;
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    bool queue;
    {
        MutexLock lock(mutex_);
        // Removing an absent key is no change, so it causes no write.
        if (values_.erase(key) == 0) return;
        queue = markChangedLocked();
    }
    if (queue) queueWrite();
    UserDefaultsRegistry::instance().scheduleWriter();
}

void UserDefaults::queueWrite() {
    // One write for every change made before the main loop's next pass.
    RunLoop::main()->perform([weak = weak_from_this()] {
        // The block holds only a weak pointer, so a queued write does not keep a released suite
        // alive.
        auto self = weak.lock();
        if (!self) return;
        {
            MutexLock lock(self->mutex_);
            // Cleared before the write, so a change made while the file is being written can queue
            // another pass.
            self->writeQueued_ = false;
        }
        self->synchronize();
    });
}

Value::Dictionary UserDefaults::dictionaryRepresentation() const {
    MutexLock lock(mutex_);
    return values_;
}

void UserDefaults::registerDefaults(const Value::Dictionary& defaults) {
    MutexLock lock(mutex_);
    // Keys registered earlier stay unless named again. The suite is not marked dirty, as these
    // defaults are not part of what is saved.
    for (const auto& [k, v] : defaults) registered_[k] = v;
}

bool UserDefaults::markChangedLocked() {
    ++generation_;
    // Only the first unsaved change sets the due time, so steady changes cannot put off the save:
    // with a delay of 5, changes at 100 and 104 are both due at 105.
    if (!dirty_) {
        dirty_ = true;
        dueAt_ = Clock::monotonic() + UserDefaultsRegistry::instance().delay();
    }
    // True at most once until the queued block clears writeQueued_, so many changes share one
    // block.
    if (writeQueued_ || !UserDefaultsRegistry::instance().writesAtEndOfTurn()) return false;
    writeQueued_ = true;
    return true;
}

bool UserDefaults::synchronize() {
    // Held from snapshot to finished write, so an older snapshot cannot overwrite a newer one.
    // mutex_ is free during the write, and readers do not wait for the disk.
    MutexLock writing(writeMutex_);
    Value snapshot;
    uint64_t generation;
    {
        MutexLock lock(mutex_);
        if (!dirty_) return true;
        snapshot = Value(values_);
        generation = generation_;
    }
    bool ok = PropertyList::writeStore(path_, snapshot, PropertyList::Format::Binary);
    if (!ok) std::fprintf(stderr, "user defaults: cannot write %s\n", path_.c_str());
    MutexLock lock(mutex_);
    // A change made during the write is missing from the file. If the snapshot was generation 7
    // and the suite is now at 8, dirty_ stays set and a later save picks it up.
    if (ok && generation == generation_) dirty_ = false;
    return ok;
}

bool UserDefaults::saveIfDue(double now) {
    {
        MutexLock lock(mutex_);
        // True here means that nothing was due, not that everything is saved.
        if (!dirty_ || now < dueAt_) return true;
    }
    bool ok = synchronize();
    if (!ok) {
        MutexLock lock(mutex_);
        // Without a new due time a failing write would be repeated at every poll of the writer,
        // four times a second.
        dueAt_ = now + UserDefaultsRegistry::instance().delay();  // try again later
    }
    return ok;
}

void UserDefaults::setWritesAtEndOfTurn(bool on) { UserDefaultsRegistry::instance().setWritesAtEndOfTurn(on); }

void UserDefaults::setAutosaveDelay(double seconds) { UserDefaultsRegistry::instance().setDelay(seconds); }

void UserDefaults::saveDueSuites() {
    double now = Clock::monotonic();
    for (auto& s : UserDefaultsRegistry::instance().all()) s->saveIfDue(now);
}

// Saves every open suite that has changes, whether or not its due time has come.
void UserDefaults::synchronizeAll() {
    for (auto& s : UserDefaultsRegistry::instance().all()) s->synchronize();
}

void UserDefaults::resetAll() { UserDefaultsRegistry::instance().forgetAll(); }

}  // namespace platform
