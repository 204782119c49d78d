#pragma once
// A SQLite file system for tests that wraps the default one and injects the faults of a
// real device: a disk that fills up (every write after a budget fails with SQLITE_FULL)
// and a database file that can only be opened for reading (as a file without write
// permission, also when the tests run as root). While it lives it is the default file
// system of every connection opened in the process. It does not sync.
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <utility>

class FaultyVfs {
public:
    FaultyVfs() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "dialer-faulty";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FaultyVfs::open;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyVfs() {
        sqlite3_vfs_register(base_, 1);
        sqlite3_vfs_unregister(&vfs_);
    }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // After this many more writes every write fails with SQLITE_FULL; -1 for no limit.
    void setWriteBudget(int writes) { budget_ = writes; }
    // Database files are opened for reading only.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    int writes() const { return writes_; }
    // Runs once, on the connection's own thread, when a connection first asks to write
    // (before the lock is taken): a test can hold a writer there.
    void setBeforeFirstWriteLock(std::function<void()> hook) { beforeWriteLock_ = std::move(hook); }

private:
    struct File {
        sqlite3_file base;
        FaultyVfs* owner;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static File* self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* owner = static_cast<FaultyVfs*>(vfs->pAppData);
        File* f = self(file);
        std::memset(f, 0, sizeof(File));
        f->owner = owner;
        if (owner->readOnly_ && (flags & SQLITE_OPEN_MAIN_DB))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        int rc = owner->base_->xOpen(owner->base_, name, f->real(), flags, outFlags);
        if (rc == SQLITE_OK) f->base.pMethods = &kMethods;
        return rc;
    }

    static int close(sqlite3_file* f) {
        sqlite3_file* real = self(f)->real();
        return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    }
    static int read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
        sqlite3_file* real = self(f)->real();
        return real->pMethods->xRead(real, buffer, amount, offset);
    }
    static int write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
        FaultyVfs* owner = self(f)->owner;
        int budget = owner->budget_.load();
        while (budget > 0 && !owner->budget_.compare_exchange_weak(budget, budget - 1)) {}
        if (budget == 0) return SQLITE_FULL;
        ++owner->writes_;
        sqlite3_file* real = self(f)->real();
        return real->pMethods->xWrite(real, buffer, amount, offset);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        sqlite3_file* real = self(f)->real();
        return real->pMethods->xTruncate(real, size);
    }
    // Tests need no durability against power loss, and syncing makes them slow.
    static int sync(sqlite3_file*, int) { return SQLITE_OK; }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        sqlite3_file* real = self(f)->real();
        return real->pMethods->xFileSize(real, size);
    }
    static int lock(sqlite3_file* f, int level) {
        FaultyVfs* owner = self(f)->owner;
        if (level >= SQLITE_LOCK_RESERVED && owner->beforeWriteLock_) std::exchange(owner->beforeWriteLock_, nullptr)();
        sqlite3_file* real = self(f)->real();
        return real->pMethods->xLock(real, level);
    }
    static int unlock(sqlite3_file* f, int level) {
        sqlite3_file* real = self(f)->real();
        return real->pMethods->xUnlock(real, level);
    }
    static int checkReservedLock(sqlite3_file* f, int* out) {
        sqlite3_file* real = self(f)->real();
        return real->pMethods->xCheckReservedLock(real, out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg) {
        sqlite3_file* real = self(f)->real();
        return real->pMethods->xFileControl(real, op, arg);
    }
    static int sectorSize(sqlite3_file* f) {
        sqlite3_file* real = self(f)->real();
        return real->pMethods->xSectorSize(real);
    }
    static int deviceCharacteristics(sqlite3_file* f) {
        sqlite3_file* real = self(f)->real();
        return real->pMethods->xDeviceCharacteristics(real);
    }

    // Version 1: no WAL and no memory mapping, which these tests do not use.
    static inline const sqlite3_io_methods kMethods = {1,
                                                       &FaultyVfs::close,
                                                       &FaultyVfs::read,
                                                       &FaultyVfs::write,
                                                       &FaultyVfs::truncate,
                                                       &FaultyVfs::sync,
                                                       &FaultyVfs::fileSize,
                                                       &FaultyVfs::lock,
                                                       &FaultyVfs::unlock,
                                                       &FaultyVfs::checkReservedLock,
                                                       &FaultyVfs::fileControl,
                                                       &FaultyVfs::sectorSize,
                                                       &FaultyVfs::deviceCharacteristics,
                                                       nullptr,
                                                       nullptr,
                                                       nullptr,
                                                       nullptr,
                                                       nullptr,
                                                       nullptr};

    sqlite3_vfs* base_;
    sqlite3_vfs vfs_;
    std::atomic<int> budget_{-1};
    std::atomic<bool> readOnly_{false};
    std::atomic<int> writes_{0};
    std::function<void()> beforeWriteLock_;
};
