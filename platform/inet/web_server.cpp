// The web server that publishes panels (see inet.h), on libmicrohttpd with a thread per
// connection. Only the GUI thread touches panels: a request of a page asks it for the
// picture through the Qt event queue and waits for the answer, never for long.
#include "inet.h"

#include "clipboard.h"
#include "ui.h"

#include <QCoreApplication>
#include <QImage>
#include <QMetaObject>

#include <microhttpd.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr auto kPictureTimeout = std::chrono::seconds(5);
constexpr unsigned kConnectionTimeoutSeconds = 30;
// A request's headers must be complete this long after the connection (or the previous request
// on it) began, however slowly they trickle in: the idle time-out restarts at every byte.
constexpr auto kHeaderDeadline = std::chrono::seconds(5);
// The deadline thread looks this often, so a late connection is dropped at most about this long
// after its deadline.
constexpr auto kDeadlineCheck = std::chrono::milliseconds(100);

// Held by shared_ptr, so that a request can go on using it after find has released the server's
// mutex. Apart from the mutex, its fields are not changed once it is in the list, so they are read
// without a lock.
struct Registration {
    int number = 0;
    int panel = 0;
    std::string image;
    std::string page;
    long long refresh = 1; // seconds
    std::mutex picture;    // one picture taken and written at a time
};

// A connection whose request headers are not complete yet: a duplicate of its socket, so that
// the deadline can shut the socket down without racing the server's own close of it.
struct Waiting {
    // Owned by the entry: whoever erases or replaces the entry closes this descriptor.
    int socket = -1;
    std::chrono::steady_clock::time_point since;
};

// Shared by the daemon's threads, which run the callbacks below, the deadline thread and the
// threads that call the INET_ functions. The callbacks hold its plain address, so it is neither
// copied nor moved and must outlive the daemon.
struct Server {
    fs::path root;
    MHD_Daemon* daemon = nullptr;
    std::atomic<bool> stopping{false};
    std::mutex mutex; // guards registrations
    std::vector<std::shared_ptr<Registration>> registrations;

    std::mutex waiting_mutex; // guards waiting
    std::condition_variable waiting_changed;
    std::map<MHD_Connection*, Waiting> waiting;
    std::thread deadline; // drops the connections whose headers come too late

    Server() = default;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    // The order matters. The flag comes first, so that a request waiting in take_picture gives up
    // and does not hold up the daemon's stop. The daemon stops next, because its callbacks still
    // use the maps and mutexes. Once the deadline thread has been joined too, nothing else touches
    // the waiting map, and its descriptors are closed without the lock.
    ~Server() {
        stopping = true;
        if (daemon) MHD_stop_daemon(daemon);
        waiting_changed.notify_all();
        if (deadline.joinable()) deadline.join();
        for (const auto& [connection, entry] : waiting)
            ::close(entry.socket);
    }
};

// The next request on `connection` starts now: its headers are awaited.
void await_headers(Server& server, MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (!info) return;
    // The duplicate has a number of its own, so it still names this socket after the server has
    // closed its descriptor and the system has given that number to another connection.
    const int socket = ::fcntl(info->connect_fd, F_DUPFD_CLOEXEC, 0);
    if (socket < 0) return;
    const std::lock_guard lock(server.waiting_mutex);
    // A connection has at most one entry. If one is left, its duplicate is closed before it is
    // overwritten, or the descriptor would leak, and the five seconds start again.
    auto [entry, added] = server.waiting.try_emplace(connection);
    if (!added) ::close(entry->second.socket);
    entry->second = {socket, std::chrono::steady_clock::now()};
}

// The headers of the request on `connection` are complete, or the connection is closed.
void headers_done(Server& server, MHD_Connection* connection) {
    const std::lock_guard lock(server.waiting_mutex);
    const auto entry = server.waiting.find(connection);
    // No entry is normal here: the deadline thread may have dropped it already, or an earlier call
    // for the same request did. Returning keeps the descriptor from being closed twice.
    if (entry == server.waiting.end()) return;
    ::close(entry->second.socket);
    server.waiting.erase(entry);
}

// Body of the deadline thread. It holds waiting_mutex except while it waits, so the callbacks can
// change the map only between rounds. An early wake-up does no harm, since each entry is judged by
// its own start time: one that is 4.95 seconds old stays, and the next round, at about 5.05, drops
// it.
void enforce_header_deadline(Server& server) {
    std::unique_lock lock(server.waiting_mutex);
    while (!server.stopping) {
        server.waiting_changed.wait_for(lock, kDeadlineCheck);
        const auto now = std::chrono::steady_clock::now();
        for (auto entry = server.waiting.begin(); entry != server.waiting.end();) {
            if (now - entry->second.since < kHeaderDeadline) {
                ++entry;
                continue;
            }
            // The server's thread of that connection sees it end and closes it.
            ::shutdown(entry->second.socket, SHUT_RDWR);
            ::close(entry->second.socket);
            // Erasing gives the next entry; the iterator to the erased one could not be advanced
            // any more.
            entry = server.waiting.erase(entry);
        }
    }
}

// Called by the daemon when a connection starts and when it is closed. The closing call removes an
// entry left by a client that never completed its headers, before the connection's address can be
// used again as a key.
void connection_notice(void* data, MHD_Connection* connection, void**,
                       MHD_ConnectionNotificationCode code) {
    Server& server = *static_cast<Server*>(data);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        await_headers(server, connection);
    } else {
        headers_done(server, connection);
    }
}

// A request answered (or abandoned): a kept-alive connection waits for the next one's headers.
void request_completed(void* data, MHD_Connection* connection, void**, MHD_RequestTerminationCode) {
    await_headers(*static_cast<Server*>(data), connection);
}

// Guards the map and next_server. Where both are needed, it is locked before a server's own mutex.
// The daemon's callbacks do not take it.
std::mutex servers_mutex;
std::map<int, std::unique_ptr<Server>> servers;
int next_server = 1;

// Only A to Z are folded: 'A' is 65 and becomes 97, the code of 'a'. Bytes outside ASCII must
// match exactly.
bool equal_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y))
            return false;
    }
    return true;
}

// A name of a file directly in the root directory.
bool plain_file_name(const char* name) {
    if (!name || !*name) return false;
    const std::string text = name;
    // Both kinds of slash are refused, so "../a.html" and "sub\a.html" fail while "a.html" passes.
    // This keeps the files that are read and written directly in the root.
    return text != "." && text != ".." && text.find_first_of("/\\") == std::string::npos;
}

// An empty file gives an empty string, not nullopt, so it is answered 200 with no content. Only a
// file that cannot be opened leads to 404.
std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ----- The picture ------------------------------------------------------------------------

struct PictureRequest {
    // Shared between the waiting request and the function queued for the GUI thread. Each holds a
    // shared_ptr, so a GUI thread that answers after the request has given up still writes into a
    // live object.
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    QImage image;
};

// Has the GUI thread take the panel's picture; gives up when it does not answer in time or
// the server stops.
QImage take_picture(const Server& server, int panel) {
    // Without an application there is no event loop to take the picture. The null image makes
    // EncodeJpeg fail, and publish_picture then leaves the file alone.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return {};
    auto request = std::make_shared<PictureRequest>();
    QMetaObject::invokeMethod(
        application,
        [request, panel] {
            QImage image;
            // A failure also sets done, with a null image, so the request goes on at once instead
            // of waiting out the five seconds.
            if (GetPanelPicture(panel, &image) != 0) image = QImage();
            const std::lock_guard lock(request->mutex);
            request->image = image;
            request->done = true;
            request->ready.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(request->mutex);
    const auto deadline = std::chrono::steady_clock::now() + kPictureTimeout;
    while (!request->done) {
        if (server.stopping || std::chrono::steady_clock::now() >= deadline) return {};
        // Nothing signals this condition when the server stops, so the wait is cut into steps of
        // 20 ms to notice the flag soon. Stopping the server from the GUI thread relies on this:
        // that thread cannot take the picture while it waits for the request to end.
        request->ready.wait_for(lock, std::chrono::milliseconds(20));
    }
    return request->image;
}

// Takes the registered panel's picture and writes it over the picture file (through a
// temporary file, so that a client never reads half a picture).
void publish_picture(const Server& server, Registration& registration) {
    // Held from the taking to the renaming, because requests of the same page share one temporary
    // file name. They go one after the other, each taking a picture of its own.
    const std::lock_guard lock(registration.picture);
    const QImage picture = take_picture(server, registration.panel);
    std::vector<unsigned char> jpeg;
    if (EncodeJpeg(picture, &jpeg) != INET_OK) return;
    const fs::path target = server.root / registration.image;
    // For "panel.jpg" this is ".panel.jpg.part". It lies in the same directory as the target, so
    // the rename stays within one file system and replaces the old picture in one step.
    const fs::path temporary = server.root / ("." + registration.image + ".part");
    {
        // The inner block closes the stream before the rename, so that the buffered bytes are
        // written out under the temporary name.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(jpeg.data()),
                  static_cast<std::streamsize>(jpeg.size()));
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return;
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) fs::remove(temporary, error);
}

// ----- Replies ----------------------------------------------------------------------------

MHD_Result reply(MHD_Connection* connection, unsigned status, const std::string& body,
                 const char* type,
                 const std::vector<std::pair<const char*, std::string>>& headers) {
    // The library must copy the body: the caller's string is gone once the callback returns, while
    // the reply is sent later.
    MHD_Response* response = MHD_create_response_from_buffer(
        body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type);
    for (const auto& [name, value] : headers)
        MHD_add_response_header(response, name, value.c_str());
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    // Gives up only this function's reference; a queued response keeps its own until it has been
    // sent.
    MHD_destroy_response(response);
    return queued;
}

MHD_Result not_found(MHD_Connection* connection) {
    return reply(connection, MHD_HTTP_NOT_FOUND, "Not Found\n", "text/plain", {});
}

enum class Kind { Page, Picture };

// The registration and kind of file a path names; nullptr when it names none.
std::shared_ptr<Registration> find(Server& server, const std::string& path, Kind* kind) {
    const std::lock_guard lock(server.mutex);
    if (server.registrations.empty() || path.empty() || path[0] != '/') return nullptr;
    if (path == "/") {
        *kind = Kind::Page;
        return server.registrations.front();
    }
    const std::string name = path.substr(1);
    for (const auto& registration : server.registrations) {
        if (equal_ignoring_case(name, registration->page)) {
            *kind = Kind::Page;
            return registration;
        }
        if (equal_ignoring_case(name, registration->image)) {
            *kind = Kind::Picture;
            return registration;
        }
    }
    return nullptr;
}

// Called by the daemon on the connection's own thread, so waiting for the GUI thread delays only
// this client and those asking for the same page.
MHD_Result answer(void* data, MHD_Connection* connection, const char* url, const char* method,
                  const char*, const char*, size_t* uploadSize, void**) {
    Server& server = *static_cast<Server*>(data);
    // Comes first because taking the picture can itself last five seconds; with the entry still
    // there, the deadline thread would shut the connection down while it is being answered.
    headers_done(server, connection);
    // A request body is never used: it is read and dropped.
    if (uploadSize && *uploadSize != 0) {
        *uploadSize = 0;
        return MHD_YES;
    }
    if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 &&
        std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0) {
        return reply(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "Method Not Allowed\n", "text/plain",
                     {{MHD_HTTP_HEADER_ALLOW, "GET, HEAD"}});
    }
    Kind kind = Kind::Page;
    const std::shared_ptr<Registration> registration = find(server, url ? url : "", &kind);
    if (!registration) return not_found(connection);

    const std::pair<const char*, std::string> no_cache{MHD_HTTP_HEADER_CACHE_CONTROL,
                                                       "no-cache, no-store, must-revalidate"};
    if (kind == Kind::Page) {
        // Runs for HEAD as well as GET, and before the page is sent, so that the picture the
        // browser asks for next is already in place. It reports no failure: the page is served
        // either way.
        publish_picture(server, *registration);
        const std::optional<std::string> page = read_file(server.root / registration->page);
        if (!page) return not_found(connection);
        // With refresh 5 the header reads "Refresh: 5". The browser then loads the page again
        // after five seconds, and that request takes the next picture.
        return reply(connection, MHD_HTTP_OK, *page, "text/html",
                     {no_cache, {"Refresh", std::to_string(registration->refresh)}});
    }
    // A request of the picture takes no new one; it sends the file that the last page request
    // left.
    const std::optional<std::string> picture = read_file(server.root / registration->image);
    if (!picture) return not_found(connection);
    return reply(connection, MHD_HTTP_OK, *picture, "image/jpeg", {no_cache});
}

// The options are a variable argument list, read by the types the library expects: hence the casts
// to unsigned, and the end marker that must stay last. The server's address goes to all three
// callbacks.
MHD_Daemon* listen_on(int port, int maxConnections, Server* server, unsigned flags) {
    return MHD_start_daemon(
        flags, static_cast<uint16_t>(port), nullptr, nullptr, &answer, server,
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(maxConnections),
        MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        static_cast<unsigned>(ConnectionsPerAddress(maxConnections)), MHD_OPTION_CONNECTION_TIMEOUT,
        kConnectionTimeoutSeconds, MHD_OPTION_NOTIFY_CONNECTION, &connection_notice, server,
        MHD_OPTION_NOTIFY_COMPLETED, &request_completed, server, MHD_OPTION_END);
}

} // namespace

int ConnectionsPerAddress(int maxConnections) {
    // 5 connections give 2 for one address; 1 gives 0 by division and is raised to 1, so that a
    // client can connect at all.
    return std::max(1, maxConnections / 2);
}

int INET_StartWebServer(int port, int maxConnections, const char* logFile,
                        const char* rootDirectory) {
    if (port < 1 || port > 65535 || maxConnections < 1) return INET_ERR_INVALID_ARGUMENT;
    if (logFile && *logFile) return INET_ERR_NOT_SUPPORTED;
    auto server = std::make_unique<Server>();
    std::error_code error;
    // Made absolute once, so a later change of the current directory does not move the root.
    server->root = rootDirectory && *rootDirectory ? fs::absolute(rootDirectory, error)
                                                   : fs::current_path(error);
    if (error || !fs::is_directory(server->root)) return INET_ERR_INVALID_ARGUMENT;

    const unsigned flags = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_POLL_INTERNAL_THREAD;
    // Tries one socket for IPv6 and IPv4 first, then IPv4 alone for a system without IPv6. A port
    // in use fails both times and gives INET_ERR_START.
    server->daemon = listen_on(port, maxConnections, server.get(), flags | MHD_USE_DUAL_STACK);
    if (!server->daemon) server->daemon = listen_on(port, maxConnections, server.get(), flags);
    if (!server->daemon) return INET_ERR_START;
    // Started only once the daemon runs. Connections accepted before this are already in the
    // waiting map with their start times, so the first round judges them correctly.
    server->deadline = std::thread(enforce_header_deadline, std::ref(*server));

    const std::lock_guard lock(servers_mutex);
    const int handle = next_server++;
    // Only the pointer moves into the map; the Server keeps its address, which the daemon and the
    // deadline thread already hold.
    servers.emplace(handle, std::move(server));
    return handle;
}

int INET_RegisterPanelAutoUpdate(int server, int panel, int method, const char* imageName,
                                 const char* pageName, double period, int fullPanel) {
    if (method == INET_SERVER_PUSH || fullPanel == 0) return INET_ERR_NOT_SUPPORTED;
    if (method != INET_CLIENT_PULL || fullPanel != 1) return INET_ERR_INVALID_ARGUMENT;
    // Written as a negation so that a NaN period is refused too.
    if (!plain_file_name(imageName) || !plain_file_name(pageName) ||
        equal_ignoring_case(imageName, pageName) || !(period > 0.0) || period > 1e9)
        return INET_ERR_INVALID_ARGUMENT;
    int width = 0;
    if (GetPanelAttribute(panel, ATTR_WIDTH, &width) < 0) return INET_ERR_INVALID_ARGUMENT;

    // Kept until the return, so that INET_EndWebServer cannot take the server away during the
    // registration.
    const std::lock_guard lock(servers_mutex);
    const auto found = servers.find(server);
    if (found == servers.end()) return INET_ERR_INVALID_SERVER;
    Server& target = *found->second;
    const std::lock_guard registrations_lock(target.mutex);
    // Each new name is compared with the pages and the pictures alike, as a path must name one
    // file: with "a.html" registered, "A.HTML" is refused as either.
    for (const auto& other : target.registrations) {
        for (const std::string& name : {other->image, other->page})
            if (equal_ignoring_case(name, imageName) || equal_ignoring_case(name, pageName))
                return INET_ERR_INVALID_ARGUMENT;
    }
    auto registration = std::make_shared<Registration>();
    // Registrations are only ever appended, so the number is also the place in the list; the first
    // one, 0, is what "/" stands for.
    registration->number = static_cast<int>(target.registrations.size());
    registration->panel = panel;
    registration->image = imageName;
    registration->page = pageName;
    // 0.4 rounds to 0 and is raised to 1; 2.5 becomes 3.
    registration->refresh = std::max(1LL, std::llround(period));
    target.registrations.push_back(registration);
    return registration->number;
}

int INET_EndWebServer(int server) {
    std::unique_ptr<Server> ended;
    {
        const std::lock_guard lock(servers_mutex);
        const auto found = servers.find(server);
        if (found == servers.end()) return INET_ERR_INVALID_SERVER;
        // Taken out of the map under the lock but stopped after it is released, so other servers
        // stay usable during the wait. A second call with the same handle finds nothing.
        ended = std::move(found->second);
        servers.erase(found);
    }
    ended.reset(); // stops the daemon once no request is being answered
    return INET_OK;
}
