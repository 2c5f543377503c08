#pragma once
// A port on 127.0.0.1 that refuses connections at once: a socket is bound to it and never listens. The
// socket stays open for the rest of the process, so no test running beside this one can take the port.
// Throws std::system_error naming the call that failed.

namespace testsupport {

int ClosedPort();
// Lets a port from ClosedPort go, for a test that starts listening on it itself.
void FreeClosedPort(int port);

}  // namespace testsupport
