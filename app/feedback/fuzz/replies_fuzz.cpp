// New replies of the feedback service as its kit hands them over (a JSON list of reply
// dictionaries, of any value kinds): fetched into the conversation at start, stored, and
// read back as the conversation page opens it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/feedback/ZVFeedbackManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/FeedbackKit.h"

using platform::Value;

namespace {

// The conversation is stored in a scratch home of the process, on a fake clock.
void setUpOnce() {
    char folder[] = "/tmp/dialer-fuzz-feedback-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    platform::Device::setHomeDirectory(folder);
    platform::Clock::install(std::make_shared<platform::FakeClock>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (setUpOnce(), true);
    (void)ready;
    auto parsed = platform::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed) return 0;
    platform::FeedbackKit::scriptFetchReplies(parsed->isArray() ? parsed->arrayValue() : Value::Array{*parsed});
    ZVFeedbackManager::start();
    platform::pumpUntilIdle();
    auto manager = ZVFeedbackManager::shareManager();
    manager->initData();
    manager->deinitData();
    ZVFeedbackManager::resetForTesting();
    platform::FeedbackKit::resetForTesting();
    platform::UserDefaults::resetAll();
    platform::Files::remove(
        platform::Files::join(platform::Files::documentsDirectory(), ZVFeedbackManager::kStoreFileName));
    return 0;
}
