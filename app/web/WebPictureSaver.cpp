/*
 * Fetches a picture on the global queue, then returns to the main queue to decode it, encode it as
 * PNG and hand it to the photo album. Each path through save ends in one call of done.
 */
#include "app/web/WebPictureSaver.h"

#include <cstdint>
#include <utility>

#include "app/foundation/AppConfiguration.h"
#include "platform/dispatch/Duration.h"
#include "platform/dispatch/Queue.h"
#include "platform/kits/PhotoAlbumSink.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Image.h"

void WebPictureSaver::save(const std::string& address, Done done) {
    // rfind with position 0 matches only at the start, and letter case counts. A refusal calls
    // done at once, before save returns; the other outcomes arrive later through the main queue.
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) {
        done(std::string("not a web address"));
        return;
    }
    const size_t cap = AppConfiguration::fetchSizeCap();
    platform::Queue::global()->async([address, cap, done = std::move(done)] {
        platform::HttpRequest request;
        request.url = address;
        request.timeout = platform::Duration(30);
        request.maxBodyBytes = cap;
        platform::HttpResponse response = platform::HttpClient::send(request);
        platform::Queue::main()->async([response = std::move(response), done] {
            if (!response.succeeded()) {
                // Without an error text the status stands in for it, so a 404 reads "status 404".
                done(response.error.empty() ? "status " + std::to_string(response.status) : response.error);
                return;
            }
            auto image = platform::Image::imageWithData(reinterpret_cast<const uint8_t*>(response.body.data()),
                                                        response.body.size());
            if (!image) {
                done(std::string("not a picture"));
                return;
            }
            done(platform::PhotoAlbumSink::save(image->pngData()));
        });
    });
}
