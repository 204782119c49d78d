/*
 * Streams the body of a GET into a file on a background queue and hands the response to the
 * caller's function on the main queue.
 */
#include "app/presentation/PresentTransfer.h"

#include "platform/dispatch/Queue.h"
#include "platform/net/HttpQueue.h"

namespace present_transfer {

void getToFile(platform::HttpRequest request, const std::string& filePath, std::size_t maxBytes,
               std::function<void(const platform::HttpResponse&)> onMain) {
    // Lives for the process: its destructor would wait for running transfers at exit.
    static auto* queue = new platform::HttpQueue(2);
    // These four fields overwrite whatever the caller put into the request; the others pass
    // through unchanged.
    request.method = "GET";
    request.bodyFile = filePath;
    request.maxBodyBytes = maxBytes;
    request.redirects = platform::RedirectPolicy::FollowHttps;
    queue->enqueue(std::move(request), [onMain = std::move(onMain)](platform::HttpResponse response) {
        // The function and the response are captured by value, since the completion has returned
        // by the time the main queue runs this.
        platform::runOnMain([onMain, response = std::move(response)] { onMain(response); });
    });
}

}  // namespace present_transfer
