/*
 * Keeps a rule file in the documents folder and refreshes it from the rule host. init seeds the
 * local copy from the package, parses it through the derived class and then asks for an update.
 * The download runs on the global queue into a temporary file, and its result returns to the main
 * queue, where the rules and the local copy are replaced.
 */
#include "app/feedback/AutoRuleSource.h"

#include <cstdio>

#include "app/foundation/AppConfiguration.h"
#include "app/net/FunctionUtilityNet.h"
#include "app/net/Reachability.h"
#include "platform/base/Log.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpClient.h"

void AutoRuleSource::init() {
    checkLocalFileExist();
    // A copy that is missing or breaks off keeps the rules read before the break; the
    // update below replaces the file.
    (void)parseXml();
    checkUpdate();
}

std::string AutoRuleSource::getLocalFilePath() const {
    return platform::Files::join(platform::Files::documentsDirectory(), configFileName());
}

std::string AutoRuleSource::updateUrl() const {
    return AppConfiguration::feedbackRuleHost() + "/iphone/default/umeng/" + configFileName();
}

void AutoRuleSource::checkLocalFileExist() {
    const std::string local = getLocalFilePath();
    if (platform::Files::exists(local)) return;
    // A failed copy is tried again at the next launch.
    (void)platform::Files::copyFile(platform::Files::pathForResource(configFileName()), local);
}

bool AutoRuleSource::parseXml() {
    const auto text = platform::Files::readTextFile(getLocalFilePath());
    // A missing file is parsed as empty text, which empties the rule list; the result still
    // reports failure because text holds no value.
    const bool ok = parseData(text.value_or(""));
    platform::logf(platform::LogLevel::Info, "%s\n",
                   ok && text ? "获取指定路径的xml文件成功" : "获取指定路径的xml文件失败");
    return ok && text;
}

void AutoRuleSource::checkUpdate() {
    if (Reachability::network() != 5) return;
    if (!FunctionUtilityNet::isTimeUpForEventWithScheduleFirstTimeCountPersistCheck(kUpdateEventKey, kUpdateInterval,
                                                                                    true, false))
        return;
    const std::string url = updateUrl();
    // Rule texts become support messages: they come only over verified HTTPS.
    if (!platform::text::startsWith(url, "https://")) return;
    const std::string temp = getLocalFilePath() + ".download-" + platform::text::newUUID();
    // The queues carry a weak reference, so a running download does not keep the source alive. The
    // temporary file is removed even when the source is gone.
    std::weak_ptr<AutoRuleSource> weak = weak_from_this();
    platform::Queue::global()->async([weak, url, temp] {
        platform::HttpRequest request;
        request.url = url;
        request.bodyFile = temp;
        request.maxBodyBytes = 1u << 20;
        const bool ok = platform::HttpClient::send(request).succeeded();
        platform::Queue::main()->async([weak, temp, ok] {
            auto self = weak.lock();
            if (ok && self) self->finishUpdate(temp);
            platform::Files::remove(temp);
        });
    });
}

void AutoRuleSource::finishUpdate(const std::string& tempPath) {
    const auto text = platform::Files::readTextFile(tempPath);
    // The new rules are taken before the file is moved. Text that does not parse whole leaves both
    // the list and the local copy as they were.
    if (!text || !adoptIfWhole(*text)) return;
    (void)platform::Files::moveItem(tempPath, getLocalFilePath());
}
