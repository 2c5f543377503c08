#include "support/ClosedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

namespace testsupport {
namespace {

// The bound sockets by port, closed when the process ends.
struct HeldSockets {
    std::mutex mutex;
    std::map<int, int> fds;
    ~HeldSockets() {
        for (auto [port, fd] : fds)
            close(fd);
    }
};

HeldSockets& Held() {
    static HeldSockets held;
    return held;
}

[[noreturn]] void Fail(const char* call, int fd) {
    int error = errno;
    if (fd >= 0) close(fd);
    throw std::system_error(error, std::generic_category(), std::string("ClosedPort: ") + call);
}

}  // namespace

int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) Fail("socket", fd);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) Fail("bind", fd);
    socklen_t len = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) Fail("getsockname", fd);
    if (len != sizeof addr || addr.sin_port == 0) {
        errno = EADDRNOTAVAIL;
        Fail("getsockname", fd);
    }
    int port = ntohs(addr.sin_port);
    HeldSockets& held = Held();
    std::lock_guard lock(held.mutex);
    held.fds[port] = fd;
    return port;
}

void FreeClosedPort(int port) {
    HeldSockets& held = Held();
    std::lock_guard lock(held.mutex);
    auto it = held.fds.find(port);
    if (it == held.fds.end()) return;
    close(it->second);
    held.fds.erase(it);
}

}  // namespace testsupport
