#pragma once
// Maintenance commands dialled on the dial pad: the access code, a command code and
// optionally "#" and an argument. The codes and the developer switch that allows them
// live in AppConfiguration. Main thread.
#include <memory>
#include <string>

namespace platform {
class HttpQueue;
}

class TestSupport {
public:
    static TestSupport& shared();
    // True when the number begins with the access code.
    static bool isTestCommand(const std::string& number);
    // Runs the command the number names; unknown codes run help, which does nothing.
    static void executeTestCommand(const std::string& number);
    // An alert titled "testSupport" with the text and one "Ok" button.
    static void showMessage(const std::string& text);

    void help(const std::string& argument);
    void tips();
    void clear();
    void swipe();
    void caller();
    // Uploads the collected log to the configured store over verified HTTPS; a second
    // upload while one runs does nothing, and without a configured https store nothing
    // is sent.
    void uploadLog();
    void collectLog();

    bool isUploading() const { return isUploading_; }
    // The log file's name in the documents folder.
    static constexpr const char* kLogFileName = "fennick_log.txt";

private:
    bool isUploading_ = false;
    std::shared_ptr<platform::HttpQueue> uploads_;
};
