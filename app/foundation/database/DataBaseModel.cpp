#include "app/foundation/database/DataBaseModel.h"

#include <sqlite3.h>

#include <atomic>
#include <thread>

#include "platform/dispatch/Queue.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"

namespace {

// Queue-specific keys: distinct process-wide addresses, one per queue.
const char kSearchQueueKey = 0;
const char kForegroundQueueKey = 0;
const char kBackgroundQueueKey = 0;

const void* queueKey(int kind) {
    switch (kind) {
    case DataBaseModel::kSearchDatabase: return &kSearchQueueKey;
    case DataBaseModel::kForegroundDatabase: return &kForegroundQueueKey;
    default: return &kBackgroundQueueKey;
    }
}

// The three serial queues, made once with the first instance and kept for the process.
struct DataBaseQueues {
    std::shared_ptr<platform::Queue> search;
    std::shared_ptr<platform::Queue> foreground;
    std::shared_ptr<platform::Queue> background;

    DataBaseQueues() {
        const std::string prefix = platform::Device::bundleIdentifier() + ".database.";
        search = make(prefix + "search", &kSearchQueueKey);
        foreground = make(prefix + "foreground", &kForegroundQueueKey);
        background = make(prefix + "background", &kBackgroundQueueKey);
    }
    static std::shared_ptr<platform::Queue> make(const std::string& label, const void* key) {
        auto queue = platform::Queue::serial(label);
        queue->setSpecific(key, std::make_shared<std::string>(label));
        return queue;
    }
    const std::shared_ptr<platform::Queue>& forKind(int kind) const {
        switch (kind) {
        case DataBaseModel::kSearchDatabase: return search;
        case DataBaseModel::kForegroundDatabase: return foreground;
        default: return background;
        }
    }
};

// Never destroyed: the shared instance may close its connections on them while the
// process exits.
DataBaseQueues& queues() {
    static DataBaseQueues* q = new DataBaseQueues();
    return *q;
}

// The shared instance. Making it runs the opening sequence, which calls back into
// instance() on the making thread (through executeInDatabase); that thread gets the
// instance being made, every other thread waits on the mutex until it is complete.
// The instance lives for the whole process: it is not destroyed at exit.
platform::Mutex gSharedMutex;
std::shared_ptr<DataBaseModel>& gShared GUARDED_BY(gSharedMutex) = *new std::shared_ptr<DataBaseModel>();
// Touched only by the making thread; never destroyed either, as that thread may still be
// opening the file while the process exits.
std::shared_ptr<DataBaseModel>& gMaking = *new std::shared_ptr<DataBaseModel>();
std::atomic<std::thread::id> gMakingThread{};  // the thread running the opening sequence

}  // namespace

DataBaseModel::DataBaseModel() { queues(); }

DataBaseModel::~DataBaseModel() {
    // Each shared connection is closed on its own queue, where it is used.
    for (int kind = kSearchDatabase; kind <= kBackgroundDatabase; ++kind) {
        sqlite3* database = connection(kind);
        if (!database) continue;
        queues().forKind(kind)->sync([database] { closeDatabase(database); });
    }
    platform::MutexLock lock(mutex_);
    databaseForSearch_ = foregroundDatabase_ = backgroundDatabase_ = nullptr;
}

std::shared_ptr<DataBaseModel> DataBaseModel::instance() {
    if (gMakingThread.load() == std::this_thread::get_id()) return gMaking;
    platform::MutexLock lock(gSharedMutex);
    if (gShared) return gShared;
    std::shared_ptr<DataBaseModel> model(new DataBaseModel());
    gMaking = model;
    gMakingThread = std::this_thread::get_id();
    model->initSqliteDataBase();
    gMakingThread = std::thread::id();
    gMaking.reset();
    gShared = model;
    return model;
}

void DataBaseModel::resetSharedInstance() {
    std::shared_ptr<DataBaseModel> old;
    {
        platform::MutexLock lock(gSharedMutex);
        old.swap(gShared);
    }
}

void DataBaseModel::executeInDatabase(const Callback& block, int kind) {
    if (kind < kPrivateDatabase || kind > kBackgroundDatabase || !block) return;
    if (kind == kPrivateDatabase) {
        instance();
        sqlite3* database = nullptr;
        if (!openDatabase(&database)) return;
        block(database);
        closeDatabase(database);
        return;
    }
    auto model = instance();
    sqlite3* database = model ? model->connection(kind) : nullptr;
    // A connection that could not be opened is not handed out.
    if (!database) return;
    if (platform::Queue::getSpecific(queueKey(kind)))
        block(database);
    else
        queues().forKind(kind)->sync([&] { block(database); });
}

std::string DataBaseModel::databasePath() {
    return platform::Files::join(platform::Files::documentsDirectory(), kFileName);
}

bool DataBaseModel::openDatabase(sqlite3** slot) {
    if (!slot) return false;
    sqlite3* database = nullptr;
    if (sqlite3_open(databasePath().c_str(), &database) != SQLITE_OK) {
        sqlite3_close(database);
        *slot = nullptr;
        return false;
    }
    sqlite3_busy_timeout(database, 10000);
    *slot = database;
    return true;
}

void DataBaseModel::closeDatabase(sqlite3* database) {
    if (database) sqlite3_close_v2(database);
}

sqlite3* DataBaseModel::connection(int kind) const {
    platform::MutexLock lock(mutex_);
    switch (kind) {
    case kSearchDatabase: return databaseForSearch_;
    case kForegroundDatabase: return foregroundDatabase_;
    case kBackgroundDatabase: return backgroundDatabase_;
    default: return nullptr;
    }
}

sqlite3* DataBaseModel::databaseForSearch() const { return connection(kSearchDatabase); }
sqlite3* DataBaseModel::foregroundDatabase() const { return connection(kForegroundDatabase); }
sqlite3* DataBaseModel::backgroundDatabase() const { return connection(kBackgroundDatabase); }

void DataBaseModel::setDatabaseForSearch(sqlite3* database) {
    platform::MutexLock lock(mutex_);
    databaseForSearch_ = database;
}
void DataBaseModel::setForegroundDatabase(sqlite3* database) {
    platform::MutexLock lock(mutex_);
    foregroundDatabase_ = database;
}
void DataBaseModel::setBackgroundDatabase(sqlite3* database) {
    platform::MutexLock lock(mutex_);
    backgroundDatabase_ = database;
}

DataBaseOpeningReport DataBaseModel::openingReport() const {
    platform::MutexLock lock(mutex_);
    return report_;
}

int SqlClause::bind(sqlite3_stmt* statement, int first) const {
    int index = first;
    for (const auto& argument : arguments) {
        if (sqlite3_bind_text(statement, index, argument.data(), static_cast<int>(argument.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            return -1;
        ++index;
    }
    return index;
}
