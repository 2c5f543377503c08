#pragma once
// A cpp-httplib server on 127.0.0.1 (a free port) running on its own thread for the life of the
// fixture. Register routes on server() before Start(). Tests that link it add PkgConfig::HTTPLIB.

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

class LoopbackServer {
public:
    LoopbackServer() { _port = _server.bind_to_any_port("127.0.0.1"); }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return _server; }
    int port() const { return _port; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    void Start() {
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Close the clients' kept-alive connections first, or this waits them out.
    void Stop() {
        _server.stop();
        if (_thread.joinable()) _thread.join();
    }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
};

}  // namespace testsupport
