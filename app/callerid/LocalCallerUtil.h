#pragma once
// Names of the offline caller-id files, and the placing of the packaged copies.
#include <cstddef>
#include <functional>
#include <string>

namespace platform {
struct HttpResponse;
}

class LocalCallerUtil {
public:
    static std::string getNameDBName() { return "1000.db"; }
    static std::string getTagDBName() { return "1100.db"; }
    static std::string getNameUpDBName() { return "1000_up.db"; }
    static std::string getCheckFileName() { return "packagelist"; }

    // Puts the packaged "1000.db" and "1100.db" into the documents folder when the file
    // there is missing or unreadable, or when the package brings a version other than
    // the one it last put in place. A downloaded file is kept otherwise.
    static void copyDBIfNotExist();

    // The caller-id data server ("https://host[:port]"): the check file lies under
    // checkFilePath(), and only archives on this server are fetched. A setting with a
    // built-in default.
    static std::string serverBase();
    static void setServerBase(const std::string& base);
    static std::string checkFilePath() { return "/android/default/callerid/v5420/default"; }
    static std::string checkFileUrl() { return serverBase() + checkFilePath() + "/" + getCheckFileName(); }
    // Whether an address is an https address on the data server.
    static bool isOnServer(const std::string& url);
    // Largest file a download keeps (bytes).
    static size_t downloadSizeCap();
    static void setDownloadSizeCap(size_t bytes);

    using Success = std::function<void(const platform::HttpResponse& response)>;
    using Failure = std::function<void(const std::string& error)>;
    // Starts a GET of the address and returns at once. The body streams into a temporary
    // file beside the destination, which replaces the destination when the transfer
    // ends with a status of 200 to 299. Then `success`, else `failure` (an address off
    // the data server fails at once), either on the main thread; either may be empty.
    static void downloadFileFromToWithSuccessBlockWithFailure(const std::string& url, const std::string& path,
                                                              Success success, Failure failure);
};
