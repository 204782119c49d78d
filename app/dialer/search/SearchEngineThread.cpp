/*
 * Answers typed keywords on a search thread and hands the results to a receiver on the main run
 * loop. A keyword is stored in a single slot and the search thread's loop is signalled; the fired
 * source searches, wraps the entries and passes the result on, directly or after a short delay.
 * Whether the keyword is still the newest is asked again at each stage, so outdated answers drop
 * out on the way. The mutex guards what the threads share: keyword, receiver, loop and the state
 * of the first answer over a filled engine. The engine's read-ahead begins once that answer is
 * settled and lets queued keywords in between its slices.
 */
#include "app/dialer/search/SearchEngineThread.h"

#include <utility>

#include "app/numbers/SearchResultModel.h"
#include "app/dialer/search/ZVSearchers.h"
#include "platform/base/Utf.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Thread.h"

std::shared_ptr<SearchEngineInputSource> SearchEngineInputSource::initWithEngine(
    std::shared_ptr<ZVDefaultSearch> engine, ZVSearchResponse* response) {
    std::shared_ptr<SearchEngineInputSource> source(new SearchEngineInputSource());
    // The source owns the run loop source, so a strong capture in its callback would be a cycle
    // that keeps both alive.
    std::weak_ptr<SearchEngineInputSource> weak = source;
    source->runLoopSource_ = std::make_shared<platform::RunLoopSource>([weak] {
        if (auto self = weak.lock()) self->sourceFired(self->getCurrentKeyword());
    });
    source->searchEngine_ = std::move(engine);
    if (source->searchEngine_) source->searchEngine_->setDataSource(source.get());
    source->setMainThreadResponse(response);
    return source;
}

SearchEngineInputSource::~SearchEngineInputSource() {
    // The engine was given a raw pointer and may have other owners, so the pointer is taken back
    // before this object goes.
    if (searchEngine_) searchEngine_->setDataSource(nullptr);
    runLoopSource_->invalidate();
}

void SearchEngineInputSource::addToCurrentRunLoop() {
    auto loop = platform::RunLoop::current();
    loop->addSource(runLoopSource_);
    bool pending = false;
    {
        // The loop is stored and the keyword checked under one lock: a concurrent addSearchKeyword
        // either finds the loop and fires it itself, or has left its keyword to be found here.
        platform::MutexLock lock(mutex_);
        runLoop_ = loop;
        pending = keyword_.has_value();
    }
    // Keywords queued before the loop was known are served now.
    if (pending) fireOnRunLoop(loop);
}

void SearchEngineInputSource::removeToCurrentRunRoop() {
    std::shared_ptr<platform::RunLoop> loop;
    {
        platform::MutexLock lock(mutex_);
        loop = runLoop_;
    }
    runLoopSource_->invalidate();
    if (loop) loop->stop();
}

void SearchEngineInputSource::addSearchKeyword(const std::string& keyword) {
    std::shared_ptr<platform::RunLoop> loop;
    {
        platform::MutexLock lock(mutex_);
        // The slot holds one keyword: with "1", "12" and "123" added during a running search, only
        // "123" is searched next.
        keyword_ = keyword;
        loop = runLoop_;
    }
    fireOnRunLoop(loop);
}

void SearchEngineInputSource::fireOnRunLoop(const std::shared_ptr<platform::RunLoop>& loop) {
    if (!loop) return;
    runLoopSource_->signal();
    loop->wakeUp();
}

void SearchEngineInputSource::cleanUpKeywordList() {
    platform::MutexLock lock(mutex_);
    keyword_.reset();
}

std::optional<std::string> SearchEngineInputSource::getCurrentKeyword() const {
    platform::MutexLock lock(mutex_);
    return keyword_;
}

ZVSearchResponse* SearchEngineInputSource::mainThreadResponse() const {
    platform::MutexLock lock(mutex_);
    return mainThreadResponse_;
}

void SearchEngineInputSource::setMainThreadResponse(ZVSearchResponse* response) {
    platform::MutexLock lock(mutex_);
    mainThreadResponse_ = response;
}

bool SearchEngineInputSource::isNewest(const std::string& keyword) const {
    platform::MutexLock lock(mutex_);
    // An emptied slot equals no keyword, not even "", so cleaning up or detaching the receiver
    // makes every answer under way outdated. The comparison is by text: after "1", "12", "1" an
    // answer to the first "1" counts again.
    return keyword_ == keyword && mainThreadResponse_ != nullptr;
}

void SearchEngineInputSource::sourceFired(const std::optional<std::string>& keyword) {
    if (!keyword || !isNewest(*keyword) || !searchEngine_) return;
    auto answer = searchEngine_->search(*keyword);
    // Read after the search: one that waited for the engine to be filled answers over it.
    const bool overReadyEngine = searchEngine_->readyToPrepare();
    if (!isNewest(*keyword)) return;
    // A search without an answer is still delivered, as an empty result.
    searchCallBack(*keyword,
                   searchEngine_->wrapResults(std::move(answer).value_or(SearchResultModel::Entries{}), *keyword),
                   overReadyEngine);
}

void SearchEngineInputSource::searchCallBack(const std::string& keyword, std::shared_ptr<SearchResultModel> result,
                                             bool overReadyEngine) {
    bool awaited = false;  // one of the answers the read-ahead waits for
    {
        platform::MutexLock lock(mutex_);
        // Wrapping took time, so the keyword is checked once more, under the same lock that counts
        // the answer: only an answer really sent on is counted.
        if (keyword_ != keyword || mainThreadResponse_ == nullptr) return;
        if (overReadyEngine && !readyAnswerTaken_) {
            ++readyAnswersOnTheWay_;
            awaited = true;
        }
    }
    const auto length = static_cast<int64_t>(platform::text::utf16Length(keyword));
    // Short keywords wait, as more typing is likely: 1 UTF-16 unit gives n = 4 and 0.2 s, 4 units
    // give 0.05 s, and 5 or more, or none, go out at once.
    const int64_t n = 5 - length;
    if (n > 0 && length > 0) {
        std::weak_ptr<SearchEngineInputSource> weak = weak_from_this();
        // The timer runs on the search thread's loop, which stays free for further keywords
        // meanwhile.
        platform::RunLoop::current()->performAfter(platform::Duration(static_cast<double>(n) * 0.05),
                                                   [weak, result, awaited] {
                                                       if (auto self = weak.lock())
                                                           self->updateUIElements(result, awaited);
                                                   });
        return;
    }
    handOver(std::move(result), awaited);
}

void SearchEngineInputSource::updateUIElements(const std::shared_ptr<SearchResultModel>& result, bool awaited) {
    if (!result->searchKey || !isNewest(*result->searchKey)) {
        // A dropped answer must still be counted off, or readyForReadAhead would go on waiting for
        // it.
        if (awaited) settleReadyAnswer(false);
        return;
    }
    handOver(result, awaited);
}

void SearchEngineInputSource::handOver(std::shared_ptr<SearchResultModel> result, bool awaited) {
    // The receiver is read when the task runs: one detached meanwhile gets nothing.
    std::weak_ptr<SearchEngineInputSource> weak = weak_from_this();
    platform::RunLoop::main()->perform([weak, result = std::move(result), awaited] {
        auto self = weak.lock();
        if (!self) return;
        if (auto* receiver = self->mainThreadResponse()) receiver->searchDidFinish(result);
        // Settled only after the receiver has returned, so the read-ahead does not start before
        // the first answer has been taken in.
        if (awaited) self->settleReadyAnswer(true);
    });
}

void SearchEngineInputSource::settleReadyAnswer(bool taken) {
    std::shared_ptr<platform::RunLoop> loop;
    {
        platform::MutexLock lock(mutex_);
        --readyAnswersOnTheWay_;
        // Stays set for good: later answers are no longer counted, and the read-ahead no longer
        // waits for them.
        if (taken) readyAnswerTaken_ = true;
        loop = runLoop_;
    }
    // The search thread may be waiting to begin its read-ahead.
    if (loop) loop->wakeUp();
}

bool SearchEngineInputSource::readyForReadAhead() const {
    if (!searchEngine_ || !searchEngine_->readyToPrepare()) return false;
    platform::MutexLock lock(mutex_);
    // With no answer on the way it need not wait either, so the read-ahead also starts when
    // nothing has been typed.
    return readyAnswerTaken_ || readyAnswersOnTheWay_ == 0;
}

SearchEngineThread::SearchEngineThread(std::shared_ptr<ZVDefaultSearch> engine, ZVSearchResponse* response)
    : inputSource_(SearchEngineInputSource::initWithEngine(std::move(engine), response)) {
    // The thread's body captures the source, not this object, so it does not depend on this
    // object's lifetime.
    auto source = inputSource_;
    thread_ = platform::Thread::create(
        [source] {
            source->addToCurrentRunLoop();
            auto loop = platform::RunLoop::current();
            // A keyword queued already is served before the read-ahead, and those queued
            // during it between its slices: each reads only what its answer needs, and
            // the read-ahead never stands between a keyword and its answer.
            loop->runReady();
            auto self = platform::Thread::current();
            if (const auto& engine = source->engine()) {
                // Until what it reads is loaded and the first answer over it is taken,
                // keywords only; asked again at every wake. A keyword queued by then is
                // served before the read-ahead begins.
                constexpr double kReadyCheck = 0.05;
                auto cancelled = [&self] { return self && self->isCancelled(); };
                while (!cancelled()) {
                    if (source->readyForReadAhead()) {
                        loop->runReady();
                        // Asked again because the keyword just served may have put a counted
                        // answer on its way.
                        if (source->readyForReadAhead()) break;
                    }
                    loop->runOnce(platform::Duration(kReadyCheck));
                }
                if (!cancelled()) engine->prepare([&loop] { loop->runReady(); });
            }
            while (self && !self->isCancelled()) loop->runOnce();
        },
        "search");
}

SearchEngineThread::~SearchEngineThread() { stopRunLoop(); }

void SearchEngineThread::start() { thread_->start(); }

void SearchEngineThread::addQueryContent(const std::string& keyword) { inputSource_->addSearchKeyword(keyword); }

void SearchEngineThread::cleanAllContent() { inputSource_->cleanUpKeywordList(); }

std::optional<std::string> SearchEngineThread::currentQueryContent() const { return inputSource_->getCurrentKeyword(); }

void SearchEngineThread::stopRunLoop() {
    // Detached first, so that a search still running fails its next isNewest check and a delivery
    // already queued finds no receiver.
    inputSource_->setMainThreadResponse(nullptr);
    inputSource_->removeToCurrentRunRoop();
    thread_->cancel();
}
