/*
 * Closes the old descriptor before taking another; the same one stays open.
 */
#include "platform/net/SocketHandle.h"

#include <unistd.h>

namespace platform {

void SocketHandle::reset(int fd) {
    if (fd_ >= 0 && fd_ != fd) ::close(fd_);
    fd_ = fd;
}

}  // namespace platform
