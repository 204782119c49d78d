#pragma once
// One search thread per screen. The owner queues keywords from its own thread; the
// thread searches only the newest one, wraps the answer and hands it to the receiver on
// the main thread: at once for the empty keyword and for five characters or more,
// otherwise after (5 - length) x 0.05 s, and only while the keyword is still the newest.
//
// The newest keyword and the receiver sit in slots guarded by one small lock, so the
// owner's, the search and the main thread never see them half written. Only the newest
// keyword is kept: searching always reads the last one queued.
//
// The engine's read-ahead (prepare) runs on the thread once, after a keyword queued
// before the thread began and once the engine is ready for it (keywords are served
// while it waits), and serves those queued meanwhile between its slices. When a search
// ends over the ready engine before the read-ahead began, the read-ahead also waits for
// the main thread to take that answer: on one core it would otherwise hold up the very
// answer the person is waiting for.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Mutex.h"

class SearchResultModel;
class ZVDefaultSearch;
namespace platform {
class RunLoop;
class RunLoopSource;
class Thread;
}  // namespace platform

// Whoever takes the results; called on the main thread.
class ZVSearchResponse {
public:
    virtual ~ZVSearchResponse() = default;
    virtual void searchDidFinish(const std::shared_ptr<SearchResultModel>& result) = 0;
};

// What searchers ask of the keyword source.
class ZVSearchDataSource {
public:
    virtual ~ZVSearchDataSource() = default;
    // The newest queued keyword; none when nothing is queued.
    virtual std::optional<std::string> lastestQueryContent() const = 0;
};

class SearchEngineInputSource : public ZVSearchDataSource,
                                public std::enable_shared_from_this<SearchEngineInputSource> {
public:
    // The receiver is not owned: it must outlive the source or be detached first.
    static std::shared_ptr<SearchEngineInputSource> initWithEngine(std::shared_ptr<ZVDefaultSearch> engine,
                                                                   ZVSearchResponse* response);
    ~SearchEngineInputSource() override;

    // On the search thread: attaches the source to that thread's run loop.
    void addToCurrentRunLoop();
    // Leaves the run loop and stops it.
    void removeToCurrentRunRoop();

    void addSearchKeyword(const std::string& keyword);
    void cleanUpKeywordList();
    std::optional<std::string> getCurrentKeyword() const;
    std::optional<std::string> lastestQueryContent() const override { return getCurrentKeyword(); }

    ZVSearchResponse* mainThreadResponse() const;
    void setMainThreadResponse(ZVSearchResponse* response);

    // Search thread: searches the keyword when it is still the newest.
    void sourceFired(const std::optional<std::string>& keyword);

    const std::shared_ptr<ZVDefaultSearch>& engine() const { return searchEngine_; }

    // Whether the read-ahead may begin: the engine is ready for it, and an answer searched
    // over the ready engine has been taken or none is on its way to the main thread.
    bool readyForReadAhead() const;

private:
    SearchEngineInputSource() = default;
    void fireOnRunLoop(const std::shared_ptr<platform::RunLoop>& loop);
    void searchCallBack(const std::string& keyword, std::shared_ptr<SearchResultModel> result, bool overReadyEngine);
    void updateUIElements(const std::shared_ptr<SearchResultModel>& result, bool awaited);
    void handOver(std::shared_ptr<SearchResultModel> result, bool awaited);
    void settleReadyAnswer(bool taken);
    bool isNewest(const std::string& keyword) const;

    std::shared_ptr<ZVDefaultSearch> searchEngine_;
    std::shared_ptr<platform::RunLoopSource> runLoopSource_;

    mutable platform::Mutex mutex_;
    std::shared_ptr<platform::RunLoop> runLoop_ GUARDED_BY(mutex_);
    std::optional<std::string> keyword_ GUARDED_BY(mutex_);  // the newest queued keyword
    ZVSearchResponse* mainThreadResponse_ GUARDED_BY(mutex_) = nullptr;
    // Answers searched over the ready engine before one was taken: on their way to the
    // main thread (or waiting for their delay), and whether one has been taken.
    int readyAnswersOnTheWay_ GUARDED_BY(mutex_) = 0;
    bool readyAnswerTaken_ GUARDED_BY(mutex_) = false;
};

class SearchEngineThread {
public:
    SearchEngineThread(std::shared_ptr<ZVDefaultSearch> engine, ZVSearchResponse* response);
    ~SearchEngineThread();
    SearchEngineThread(const SearchEngineThread&) = delete;
    SearchEngineThread& operator=(const SearchEngineThread&) = delete;

    void start();
    void addQueryContent(const std::string& keyword);
    void cleanAllContent();
    std::optional<std::string> currentQueryContent() const;
    // Detaches the receiver, then leaves and stops the run loop and ends the thread.
    void stopRunLoop();

    const std::shared_ptr<SearchEngineInputSource>& inputSource() const { return inputSource_; }

private:
    std::shared_ptr<SearchEngineInputSource> inputSource_;
    std::shared_ptr<platform::Thread> thread_;
};
