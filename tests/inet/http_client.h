// A plain HTTP client for the web server's tests: one request on a socket to this machine,
// the reply read until the server closes the connection, bounded in time. Requests run in a
// thread of their own while the test's thread pumps the GUI events that the server's
// picture needs.
#pragma once

#include "ui_testing_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <string>

namespace http_test {

struct Reply {
    bool received = false; // false: no connection, or closed without a reply
    int status = 0;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

// A connection to this machine's `port` from the loopback address `from` (another 127.x.y.z
// stands for another client machine).
inline int connect_local(int port, const char* from = "127.0.0.1") {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    if (::inet_pton(AF_INET, from, &source.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline Reply parse(const std::string& raw) {
    Reply reply;
    const std::size_t end = raw.find("\r\n\r\n");
    if (raw.rfind("HTTP/", 0) != 0 || end == std::string::npos) return reply;
    reply.received = true;
    reply.status = std::atoi(raw.c_str() + raw.find(' ') + 1);
    std::size_t line = raw.find("\r\n") + 2;
    while (line < end) {
        const std::size_t next = raw.find("\r\n", line);
        const std::string header = raw.substr(line, next - line);
        const std::size_t colon = header.find(':');
        if (colon != std::string::npos) {
            std::string name = header.substr(0, colon);
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const std::size_t value = header.find_first_not_of(' ', colon + 1);
            reply.headers[name] = value == std::string::npos ? "" : header.substr(value);
        }
        line = next + 2;
    }
    reply.body = raw.substr(end + 4);
    return reply;
}

// Sends `request` as it stands and reads the reply.
inline Reply request_reply(int port, const std::string& request, const char* from = "127.0.0.1") {
    const int fd = connect_local(port, from);
    if (fd < 0) return {};
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string raw;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        raw.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return parse(raw);
}

inline std::string get_request(const std::string& path, const char* method = "GET") {
    return std::string(method) + " " + path + " HTTP/1.0\r\nHost: localhost\r\n\r\n";
}

// Runs the exchange in a thread while this thread pumps GUI events.
inline Reply fetch(int port, const std::string& request, const char* from = "127.0.0.1") {
    std::future<Reply> reply = std::async(std::launch::async, request_reply, port, request, from);
    while (reply.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        PumpEvents(5);
    return reply.get();
}

inline Reply get(int port, const std::string& path) {
    return fetch(port, get_request(path));
}

// A TCP port of this machine that nothing listens on now.
inline int free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace http_test
