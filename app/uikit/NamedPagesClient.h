#pragma once
// What the UI kit's page helpers ask of the layers above for a target that names a page (an
// advertisement's landing page given as a page class): a new page of the application's fixed
// registry. app/shell installs the one implementation; read through
// platform::Client<NamedPagesClient>::get().
#include <memory>
#include <string>

#include "platform/base/Client.h"

namespace platform {
class ViewController;
}

class NamedPagesClient {
public:
    static constexpr const char* kClientName = "NamedPagesClient";
    virtual ~NamedPagesClient() = default;

    // A new page of the named class; null for a name outside the registry. Main thread.
    virtual std::shared_ptr<platform::ViewController> makeNamedPage(const std::string& name) = 0;
};
