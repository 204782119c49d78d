/*
 * Carries usage records to the server through a chain of stored lists: a strategy's list, then the
 * "mobile" or "wifi" pool, then "extra", where an item stays until an answer settles it.
 * saveRecord only appends to a locked list; storing, batching and handling answers run as tasks on
 * one serial queue, so their read-change-write steps do not interleave. Each move writes the next
 * list before clearing the last, so an interruption repeats records rather than losing them.
 */
#include "app/foundation/usage/UsageProcessor.h"

#include <map>

#include "platform/base/Mutex.h"

#include "app/foundation/usage/UsageJson.h"
#include "app/foundation/usage/UsageLog.h"
#include "app/foundation/usage/UsageNetworkUtil.h"
#include "app/foundation/usage/UsageSettings.h"
#include "app/foundation/usage/UsageStrategyController.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Files.h"

using platform::Value;

namespace {

const char* const kMobilePool = "mobile";
const char* const kWifiPool = "wifi";
const char* const kExtraPool = "extra";
// How long the process's exit waits for the file operation running on the queue.
constexpr platform::Duration kExitWait{2};

std::string newBatchId(std::mt19937& random) {
    // Unique across restarts: the time and random bits.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f-%08x%08x", UsageSettings::getCurrentTime(), static_cast<unsigned>(random()),
                  static_cast<unsigned>(random()));
    return buf;
}

}  // namespace

// All processors share this queue. random_ and inFlight_ are used only in its tasks, which is why
// they are touched without a lock.
std::shared_ptr<platform::Queue> UsageProcessor::queue() {
    static const auto* save = [] {
        // A record being written when the process exits is finished before the statics its
        // task uses are destroyed (those are made first); records not yet started are dropped.
        UsageSettings::getInst();
        auto* q = new std::shared_ptr<platform::Queue>(platform::Queue::serial("save"));
        (*q)->finishBeforeExit(kExitWait);
        return q;
    }();
    return *save;
}

UsageProcessor::UsageProcessor() : random_(std::random_device{}()) { queue(); }

void UsageProcessor::retire() { retired_ = true; }

void UsageProcessor::updateStrategy(const std::string& path) {
    queue()->sync([self = shared_from_this(), path] { self->replaceStrategy(path); });
}

// Installs the strategy text found at path and goes back to the previous one if generate refuses
// it. The old text is read before the target is overwritten and is also held in memory, so a host
// without a storage folder can still be rolled back. With no earlier file the rollback leaves an
// empty one.
void UsageProcessor::replaceStrategy(const std::string& path) {
    using platform::Files;
    auto assist = UsageRecorder::sAssist();
    const std::string fileName = assist ? assist->strategyFileName() : "usage_strategy.xml";
    const auto target = Files::pathInside(Files::resourcesDirectory(), fileName);
    const std::string storage = assist ? assist->storagePath() : "";
    const auto backup = storage.empty() ? std::optional<std::string>() : Files::pathInside(storage, fileName + ".bak");
    auto write = [](const std::optional<std::string>& to, const std::string& text) {
        if (to && !Files::writeFileAtomically(*to, text)) usageLog("cannot write " + *to);
    };
    auto controller = UsageStrategyController::getCurrent();
    const std::string previous = target ? Files::readTextFile(*target).value_or("") : "";
    write(backup, previous);
    write(target, Files::readTextFile(path).value_or(""));
    if (controller->generate()) {
        if (assist) assist->updateStrategyResult(true);
        return;
    }
    write(target, backup ? Files::readTextFile(*backup).value_or(previous) : previous);
    controller->generate();
    if (assist) assist->updateStrategyResult(false);
}

void UsageProcessor::saveRecord(UsageRecord record) {
    {
        platform::MutexLock lock(pendingMutex_);
        pending_.push_back(std::move(record));
    }
    // Each task stores everything waiting, so that a burst costs one rewrite per file.
    queue()->async([self = shared_from_this()] { self->storePending(); });
}

void UsageProcessor::storePending() {
    std::vector<UsageRecord> records;
    {
        platform::MutexLock lock(pendingMutex_);
        // Takes the whole list in one step and frees the lock before any disk work. If three
        // records arrive before the first task runs, it takes all three and the other two tasks
        // find nothing.
        records.swap(pending_);
    }
    if (records.empty()) return;
    auto controller = UsageStrategyController::getCurrent();
    std::map<std::string, Value::Array> added;
    for (const auto& record : records) {
        auto [strategy, sampling] = controller->storageFor(record.path);
        // The draw is 0 to 99, so a sampling of 100 keeps every record, 30 keeps about 30 in 100,
        // and 0 keeps none.
        int32_t draw = static_cast<int32_t>(static_cast<uint32_t>(random_()) % 100u);
        if (draw >= sampling) continue;
        auto data = record.archive();
        if (!data) {
            usageLog("record on " + record.path + " cannot be stored");
            continue;
        }
        added[strategy].push_back(Value(std::move(*data)));
    }
    auto settings = UsageSettings::getInst();
    for (auto& [strategy, list] : added) {
        Value::Array stored = settings->getRecords(strategy).value_or(Value::Array{});
        stored.insert(stored.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
        (void)settings->setRecordsStrategyName(stored, strategy);  // best effort: usage records only
    }
}

void UsageProcessor::sendData() {
    queue()->async([self = shared_from_this()] {
        self->storePending();  // records given before the pass belong to it
        self->runPass();
    });
}

// Moves the lists of the strategies that are due into a pool, then sends the pools. If none is due
// nothing is sent, and batches left in "extra" wait as well.
void UsageProcessor::runPass() {
    auto controller = UsageStrategyController::getCurrent();
    auto settings = UsageSettings::getInst();
    std::vector<std::string> toWifi, toMobile;
    for (const auto& [name, strategy] : controller->mUploadStrategy()) {
        double quiet = settings->getQuietTime(name);
        auto records = settings->getRecords(name).value_or(Value::Array{});
        int status = UsageNetworkUtil::netStatus();
        const char* pool = nullptr;
        // An interval below 1 turns the strategy off for that network. With mobile at 5 the quiet
        // time must exceed 5 * 60000 = 300000; exactly 300000 is not yet enough.
        if (strategy.mobile >= 1 && quiet > strategy.mobile * 60000.0 && status == UsageNetworkUtil::Mobile &&
            !records.empty()) {
            pool = kMobilePool;
            toMobile.push_back(name);
        } else if (strategy.wifi >= 1 && quiet > strategy.wifi * 60000.0 && status == UsageNetworkUtil::WiFi &&
                   !records.empty()) {
            pool = kWifiPool;
            toWifi.push_back(name);
        }
        if (!pool) continue;
        // The pool may still hold records from a pass that stopped early, so new ones are
        // appended. If the write below fails, the pass ends with this strategy's list still in
        // place.
        Value::Array pooled = settings->getRecords(pool).value_or(Value::Array{});
        pooled.insert(pooled.end(), records.begin(), records.end());
        // The pool is written before the strategy's file is emptied: a crash between the
        // two repeats records instead of losing them.
        if (!settings->setRecordsStrategyName(pooled, pool)) return;
        settings->removeRecords(name);
    }
    // The status is asked for each strategy, so the network can change within a pass and both
    // lists can fill. The Wi-Fi send takes both pools and therefore answers for the mobile names
    // too.
    if (!toWifi.empty()) {
        toWifi.insert(toWifi.end(), toMobile.begin(), toMobile.end());
        generateAndSendAndStrategyNames(true, toWifi);
    } else if (!toMobile.empty()) {
        generateAndSendAndStrategyNames(false, toMobile);
    }
}

void UsageProcessor::generateAndSendAndStrategyNames(bool wifi, const std::vector<std::string>& strategyNames) {
    auto settings = UsageSettings::getInst();
    struct Entry {
        std::string type;
        Value item;
        int64_t refusals = 0;  // unknown answers its earlier batches got
    };
    std::vector<Entry> entries;
    // The values become JSON text here, so an item kept in "extra" needs no unarchiving when it is
    // sent again.
    auto takePool = [&](const char* pool) {
        for (const auto& data : settings->getRecords(pool).value_or(Value::Array{})) {
            auto record = data.isData() ? UsageRecord::unarchive(data.dataValue()) : std::nullopt;
            if (!record) {
                usageLog(std::string("unreadable record in pool ") + pool + " skipped");
                continue;
            }
            Value::Dictionary item;
            item["path"] = record->path;
            item["value"] = usage_json::write(Value(record->values));
            entries.push_back({record->type, Value(std::move(item))});
        }
    };
    takePool(kMobilePool);
    if (wifi) takePool(kWifiPool);

    Value::Array extraKept;  // items of batches still in flight in this process
    for (const auto& stored : settings->getRecords(kExtraPool).value_or(Value::Array{})) {
        if (!stored.isDictionary()) continue;
        const std::string& batch = stored["batch"].stringValue();
        // A batch still awaiting its answer is put back unchanged, as sending it again now would
        // double it. The others, left by a failed upload or an earlier run, are taken apart and
        // batched afresh with their refusals carried over.
        if (!batch.empty() && inFlight_.count(batch)) {
            extraKept.push_back(stored);
            continue;
        }
        Value::Dictionary item;
        item["path"] = stored["path"].stringValue();
        item["value"] = stored["value"].stringValue();
        entries.push_back({stored["type"].stringValue(), Value(std::move(item)), stored["refusals"].integerValue()});
    }

    struct Batch {
        std::string type;
        std::string id;
        Value::Array items;
        std::vector<int64_t> refusals;
    };
    std::vector<Batch> batches;
    std::map<std::string, size_t> open;  // type -> index of its batch being filled
    for (auto& entry : entries) {
        auto it = open.find(entry.type);
        // A full batch gives way in open to a new one of the same type, so n items of a type make
        // n / kBatchSize batches, rounded up. items and refusals must grow together, as they are
        // matched by index.
        if (it == open.end() || batches[it->second].items.size() >= kBatchSize) {
            batches.push_back({entry.type, newBatchId(random_), {}, {}});
            open[entry.type] = batches.size() - 1;
            it = open.find(entry.type);
        }
        batches[it->second].items.push_back(std::move(entry.item));
        batches[it->second].refusals.push_back(entry.refusals);
    }
    if (batches.empty()) return;

    // Every item waits in "extra", marked with its batch, until the server confirms it.
    Value::Array extra = std::move(extraKept);
    for (const auto& batch : batches) {
        for (size_t i = 0; i < batch.items.size(); ++i) {
            Value::Dictionary stored = batch.items[i].dictionaryValue();
            stored["type"] = batch.type;
            stored["batch"] = batch.id;
            if (batch.refusals[i] > 0) stored["refusals"] = Value(batch.refusals[i]);
            extra.push_back(Value(std::move(stored)));
        }
    }
    if (!settings->setRecordsStrategyName(extra, kExtraPool)) {
        usageLog("cannot keep the batches; upload postponed");
        return;
    }
    // The pools are cleared only now that "extra" holds their items. On a mobile pass the Wi-Fi
    // pool was not read, so clearing it would lose its records.
    settings->removeRecords(kMobilePool);
    if (wifi) settings->removeRecords(kWifiPool);

    auto pass = std::make_shared<Pass>(Pass{wifi, strategyNames});
    for (auto& batch : batches) {
        inFlight_.insert(batch.id);
        auto request = std::make_shared<UsageNetProcessor>(std::move(batch.items), batch.type);
        // An upload does not keep the processor alive. If it is gone when the answer comes, the
        // batch stays in "extra" for a later pass.
        std::weak_ptr<UsageProcessor> weak = weak_from_this();
        request->send([weak, id = batch.id, pass](UsageNetProcessor::Outcome outcome) {
            // The completion runs on an HTTP thread; the hop back to the queue protects inFlight_
            // and the stored lists.
            queue()->async([weak, id, pass, outcome] {
                if (auto self = weak.lock()) self->dealSendResult(id, outcome, *pass);
            });
        });
    }
}

// A batch not delivered keeps its stored items as they are; taking its id out of inFlight_ is
// enough for the next pass to pick them up.
void UsageProcessor::dealSendResult(const std::string& batchId, UsageNetProcessor::Outcome outcome, const Pass& pass) {
    if (retired_) return;
    inFlight_.erase(batchId);
    auto settings = UsageSettings::getInst();
    if (outcome == UsageNetProcessor::Outcome::Delivered) {
        Value::Array extra = settings->getRecords(kExtraPool).value_or(Value::Array{});
        std::erase_if(extra, [&](const Value& v) { return v["batch"].stringValue() == batchId; });
        (void)settings->setRecordsStrategyName(extra, kExtraPool);  // best effort: usage records only
    } else if (outcome == UsageNetProcessor::Outcome::Unknown) {
        // An answer the server may still change keeps the batch, up to the limit.
        Value::Array extra = settings->getRecords(kExtraPool).value_or(Value::Array{});
        int64_t dropped = 0;
        for (auto& v : extra) {
            if (!v.isDictionary() || v["batch"].stringValue() != batchId) continue;
            v.mutableDictionary()["refusals"] = Value(v["refusals"].integerValue() + 1);
        }
        // Refusals are counted per item, since batching afresh can mix old and new ones: an item
        // that stood at kRefusalLimit - 1 now reaches the limit and goes, while those with fewer
        // refusals in the same batch stay.
        std::erase_if(extra, [&](const Value& v) {
            const bool over = v["batch"].stringValue() == batchId && v["refusals"].integerValue() >= kRefusalLimit;
            dropped += over ? 1 : 0;
            return over;
        });
        if (settings->setRecordsStrategyName(extra, kExtraPool) && dropped > 0) {
            // Counted only once the shortened list is written; after a failed write the same items
            // could come round and be counted twice.
            settings->addDropped(kExtraPool, dropped);
            usageLog("usage batch " + batchId + " refused " + std::to_string(kRefusalLimit) +
                     " times: " + std::to_string(dropped) + " records given up");
        }
    }
    // Every answer starts the strategies' next interval: a batch kept is sent with the next pass.
    for (const auto& name : pass.strategyNames) settings->updateLastSuccess(name);
}
