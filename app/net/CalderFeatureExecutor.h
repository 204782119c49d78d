#pragma once
// The least of the service-request glue that the shared helpers need: the queue server
// requests run on and the session token. The network glue grows this class.
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Queue;
}

class CalderFeatureExecutor {
public:
    // The serial queue on which server requests run (one for the process).
    static std::shared_ptr<platform::Queue> getQueue();
    // The session token, read afresh from the session cookie kept by the service-request
    // library: the text after a leading "auth_token=" up to the first ";" when the cookie
    // holds both, else the whole cookie; nothing when no cookie is kept.
    static std::optional<std::string> getToken();
};
