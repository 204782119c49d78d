#pragma once
// The one shared state of the dial pad: the dialled input (at most 100 UTF-16 units), the
// latest search answer for it, the keypad state, kind and language, and the attribution
// and caller identity of the input. Every key press arrives through setInputNumber; the
// search runs on the dial search thread, the caller lookup on one worker that keeps only
// the newest number, and the answers come back on the main thread as broadcasts.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/dialer/search/SearchEngineThread.h"
#include "platform/base/Mutex.h"

class CallerIDInfoModel;
class SearchResultModel;
class ZVDailerSearch;
namespace platform {
class ViewController;
}

class PhonePadModel : public ZVSearchResponse, public std::enable_shared_from_this<PhonePadModel> {
public:
    static constexpr size_t kMaxInputLength = 100;

    // Any thread; made on first use and kept for the process.
    static std::shared_ptr<PhonePadModel> getSharedPhonePadModel();
    // Tests: drops the shared model (its search thread is stopped first).
    static void resetSharedForTesting();

    PhonePadModel();
    ~PhonePadModel() override;

    // Once, from the start-up load thread: builds and starts the dial search.
    void loadInitialData();

    // Any thread; off the main thread it moves there without waiting.
    void setInputNumber(const std::string& input);
    void setInputNumberAndNoScrollWhenEmpty(const std::string& input);
    // 0 all, 1 missed, 2 unknown, 3 outgoing, 4 incoming; empties the input.
    void setFilterType(int32_t filter);
    void queryCallLogList();
    void setCurrentKeyBoard(int32_t keyboard);
    int32_t currentKeyBoard() const;  // any thread
    void searchDidFinish(const std::shared_ptr<SearchResultModel>& result) override;
    std::optional<std::string> getLastestKeyWord() const;

    void setPhonePadShowingState(bool show);
    bool phonepad_show() const { return phonepadShow_.load(); }
    bool phonePadShow() const { return phonepad_show(); }
    void setPhonepad_show(bool show) { phonepadShow_.store(show); }
    void resetPhonePadLanguage(int language);
    int c_phonepad_language() const { return language_.load(); }
    void setC_phonepad_language(int language) { language_.store(language); }

    // A recognised dialling gesture; true only when a first-row gesture found no rows.
    bool excuteGestureAction(const std::string& gestureName);

    // Every ASCII letter replaced by its keypad digit; nothing for nothing.
    static std::optional<std::string> ABC2Num(const std::optional<std::string>& text);
    static const std::map<std::string, std::string>& ABC2Num_dic();

    // Plain reads and stores, no broadcasts. Main thread.
    const std::string& input_number() const { return inputNumber_; }
    void setInput_number(const std::string& input) { inputNumber_ = input; }
    const std::optional<std::string>& number_attr() const { return numberAttr_; }
    void setNumber_attr(std::optional<std::string> attr) { numberAttr_ = std::move(attr); }
    const std::shared_ptr<CallerIDInfoModel>& caller_id_info() const { return callerIdInfo_; }
    void setCaller_id_info(std::shared_ptr<CallerIDInfoModel> info) { callerIdInfo_ = std::move(info); }
    const std::shared_ptr<SearchResultModel>& calllog_list() const { return calllogList_; }
    void setCalllog_list(std::shared_ptr<SearchResultModel> list) { calllogList_ = std::move(list); }
    // Whether the pending record of the last call has been written; the call history sets
    // and clears it from its own queue, so it is the call history's atomic flag.
    bool isCommitCalllog() const;
    void setIsCommitCalllog(bool committed);

    // The dial search front end, once loaded (any thread).
    std::shared_ptr<ZVDailerSearch> searchEngine() const;

    // Whether the shared model's current result list is empty (the gesture layer asks).
    static bool isResultListEmpty();

private:
    class LookupWorker;
    struct Search {
        std::shared_ptr<ZVDailerSearch> engine;
        std::unique_ptr<SearchEngineThread> thread;
    };
    std::shared_ptr<Search> search() const;
    void takeInput(const std::string& input);
    void callerIDArrived(const std::shared_ptr<CallerIDInfoModel>& info);
    // Number and person id of the first row of the current list; false when it is empty.
    bool firstRow(std::string& number, int32_t& personID) const;

    std::string inputNumber_;
    std::shared_ptr<SearchResultModel> calllogList_;
    std::atomic<bool> phonepadShow_{true};
    std::atomic<int> language_{0};
    mutable platform::Mutex searchMutex_;
    std::shared_ptr<Search> search_ GUARDED_BY(searchMutex_);
    bool dialerViewNeedScrollToTop_ = true;
    std::optional<std::string> numberAttr_;
    std::shared_ptr<CallerIDInfoModel> callerIdInfo_;
    // Set on the main thread, read by the start-up load when it builds the search; taken
    // before searchMutex_.
    mutable platform::Mutex keyboardMutex_;
    int32_t currentKeyBoard_ GUARDED_BY(keyboardMutex_) = 0;
    std::shared_ptr<LookupWorker> lookup_;
};
