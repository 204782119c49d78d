#pragma once
// The user-defaults store: one persistent suite per name (the standard suite, named after
// the bundle identifier, and app-group suites), each kept as a property list
// Library/Preferences/<name>.plist in the device folder.
//
// Safe for concurrent use from any thread. Changes are written by synchronize(), at the
// end of the main run loop's current turn once the application asks for it (all changes
// of one turn in one write, so that a crash after a change was seen loses nothing), by
// the store's own schedule (a few seconds after the first unsaved change, for a write
// that failed or a loop that does not run), and when the process exits normally; the
// next process reads them back.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/base/Mutex.h"
#include "platform/foundation/Value.h"

namespace platform {

class UserDefaults : public std::enable_shared_from_this<UserDefaults> {
public:
    // The standard suite of the application.
    static std::shared_ptr<UserDefaults> standard();
    // The suite of that name (an app group); the same object for the same name and device
    // folder. Null for a name that cannot be a file name ("", "/" or "..").
    static std::shared_ptr<UserDefaults> suite(const std::string& name);

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }

    // The stored value; else the registered default; else the device's global settings
    // ("AppleLanguages", "AppleLocale"); else null.
    Value objectForKey(std::string_view key) const;
    bool hasStoredValue(std::string_view key) const;
    // Stores a property-list value (no null or record inside; those are refused and false
    // is returned). A null value removes the key.
    bool setObjectForKey(const Value& value, const std::string& key);
    void removeObjectForKey(const std::string& key);
    // Everything stored in this suite.
    Value::Dictionary dictionaryRepresentation() const;
    // Fallback values that are never written to disk.
    void registerDefaults(const Value::Dictionary& defaults);

    // Writes unsaved changes now; false when the file cannot be written.
    bool synchronize();

    // Whether changes are written at the end of the main loop's turn they were made in
    // (off until the application turns it on at launch).
    static void setWritesAtEndOfTurn(bool on);
    // Delay of the store's own write after the first unsaved change (seconds of
    // platform::Clock::monotonic; 5 by default).
    static void setAutosaveDelay(double seconds);
    // Writes every suite whose scheduled write has come due. The store's writer thread
    // calls it; tests call it after advancing the fake clock.
    static void saveDueSuites();
    // Writes every suite with unsaved changes.
    static void synchronizeAll();
    // Forgets every suite held in memory, unsaved changes included, as a process that
    // ends abruptly; the next access reads the files again.
    static void resetAll();

    UserDefaults(std::string name, std::string path);
    ~UserDefaults();

private:
    friend class UserDefaultsRegistry;
    bool saveIfDue(double now);
    // True when the caller is to queue the end-of-turn write (none is queued yet).
    bool markChangedLocked() REQUIRES(mutex_);
    void queueWrite();

    const std::string name_;
    const std::string path_;
    mutable Mutex mutex_;
    Mutex writeMutex_;  // one writer of the file at a time, in order
    Value::Dictionary values_ GUARDED_BY(mutex_);
    Value::Dictionary registered_ GUARDED_BY(mutex_);
    bool dirty_ GUARDED_BY(mutex_) = false;
    double dueAt_ GUARDED_BY(mutex_) = 0;  // monotonic time of the scheduled write
    uint64_t generation_ GUARDED_BY(mutex_) = 0;
    bool writeQueued_ GUARDED_BY(mutex_) = false;
};

}  // namespace platform
