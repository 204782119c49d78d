#pragma once
// The download job of a local-services web package: a data package (type 0) with no
// expected size, fetched from the package address into the updater's temporary file.
#include <memory>
#include <string>

#include "app/net/download/NetworkDownloaderJob.h"

class ZipDataDownloadJob : public NetworkDownloaderJob {
public:
    static std::shared_ptr<ZipDataDownloadJob> initWithUrlAndPathAndIdentifier(const std::string& url,
                                                                               const std::string& path,
                                                                               const std::string& identity) {
        auto job = std::make_shared<ZipDataDownloadJob>();
        job->url = url;
        job->targetPath = path;
        job->identity = identity;
        job->downloadType = 0;
        job->size = 0;
        return job;
    }
};
