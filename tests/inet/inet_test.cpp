// The internet services: JPEG encoding, the PC's address and name, and the web server
// answering real HTTP requests on a free port of this machine.
#include "inet.h"
#include "inet_testing.h"

#include "http_client.h"
#include "ui.h"
#include "ui_testing_support.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <jpeglib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace http_test;

namespace {

// Checks JPEG encoding, the choice of the host address, and a web server reached over real
// loopback sockets. Pictures are judged through libjpeg: decode() fills a Decoded, whose header
// fields and pixels are then compared. For the server tests, the fixture prepares a root
// directory, a displayed panel and a port number; start() then opens the server and registers the
// panel, and must come before any request. get() and fetch() pump GUI events while they wait,
// whereas request_reply() does not, which decides whether the server can obtain a fresh picture of
// the panel.
struct Decoded {
    int width = 0;
    int height = 0;
    int components = 0;
    // Both flags start as true, so a value that was never filled in fails the EXPECT_FALSE checks.
    bool progressive = true;
    bool arithmetic = true;
    J_COLOR_SPACE color_space = JCS_UNKNOWN;
    std::vector<unsigned> luminance_table; // natural order
    std::vector<unsigned char> rgb;

    // Rows in rgb are packed without padding, three bytes a pixel: in a picture 37 wide, pixel (4,
    // 11) starts at (11 * 37 + 4) * 3 = 1233. x and y must lie inside the picture.
    QColor pixel(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return QColor(rgb[at], rgb[at + 1], rgb[at + 2]);
    }
};

// Expects a complete JPEG: libjpeg's standard error handler ends the process on a fatal error
// instead of returning here.
Decoded decode(const std::string& jpeg) {
    Decoded decoded;
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    // The error handler must be in place before jpeg_create_decompress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    // libjpeg reads straight from the string's memory without a copy, so `jpeg` must stay
    // unchanged until decompression is finished.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    decoded.width = static_cast<int>(info.image_width);
    decoded.height = static_cast<int>(info.image_height);
    decoded.components = info.num_components;
    decoded.progressive = info.progressive_mode;
    decoded.arithmetic = info.arith_code;
    decoded.color_space = info.jpeg_color_space;
    // Slot 0 is where libjpeg's default settings put the luminance table. All 64 entries (8 x 8)
    // are copied, so the vector compares directly with quality75_table().
    for (int k = 0; k < DCTSIZE2; ++k)
        decoded.luminance_table.push_back(info.quant_tbl_ptrs[0]->quantval[k]);
    // jpeg_read_header sets a default output colour space, so this choice must follow it and
    // precede jpeg_start_decompress.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    decoded.rgb.resize(static_cast<std::size_t>(decoded.width) * decoded.height * 3);
    // jpeg_read_scanlines advances output_scanline, so the row address is worked out anew each
    // time: at width 37, row 2 starts at byte 2 * 37 * 3 = 222.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row =
            decoded.rgb.data() + static_cast<std::size_t>(info.output_scanline) * decoded.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return decoded;
}

// The luminance table libjpeg makes for quality 75.
std::vector<unsigned> quality75_table() {
    // No picture is compressed: setting the quality is enough to make libjpeg build its tables.
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // jpeg_set_defaults derives its settings from the input colour space, so that must be set
    // first.
    info.in_color_space = JCS_RGB;
    info.input_components = 3;
    jpeg_set_defaults(&info);
    // TRUE keeps the entries within 1 to 255, as a baseline JPEG requires.
    jpeg_set_quality(&info, 75, TRUE);
    // The table's memory belongs to `info`, so it is copied before jpeg_destroy_compress releases
    // it.
    std::vector<unsigned> table(info.quant_tbl_ptrs[0]->quantval,
                                info.quant_tbl_ptrs[0]->quantval + DCTSIZE2);
    jpeg_destroy_compress(&info);
    return table;
}

// JPEG is lossy, so each channel may differ by up to 39: for pure red, a red value of 216 passes
// and 215 does not.
bool near(const QColor& color, int r, int g, int b) {
    return std::abs(color.red() - r) < 40 && std::abs(color.green() - g) < 40 &&
           std::abs(color.blue() - b) < 40;
}

// Binary mode keeps the bytes as they are; a file that cannot be opened gives an empty string.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Jpeg, BaselineQuality75FromTheRgbPixels) {
    // Odd sizes: rows of the RGB copy are padded.
    QImage picture(37, 23, QImage::Format_ARGB32);
    // The colours meet at x = 18. The pixels checked later, at x = 4 and x = 32, are well away
    // from that edge, where compression mixes the two.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, x < 18 ? QColor(255, 0, 0) : QColor(0, 0, 255));
    std::vector<unsigned char> jpeg;
    ASSERT_EQ(EncodeJpeg(picture, &jpeg), INET_OK);
    const std::string bytes(jpeg.begin(), jpeg.end());
    // FF D8 is the marker that starts every JPEG stream.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
    EXPECT_NE(bytes.find("\xFF\xC0"), std::string::npos); // baseline frame

    const Decoded decoded = decode(bytes);
    EXPECT_EQ(decoded.width, 37);
    EXPECT_EQ(decoded.height, 23);
    EXPECT_EQ(decoded.components, 3);
    EXPECT_EQ(decoded.color_space, JCS_YCbCr);
    EXPECT_FALSE(decoded.progressive);
    EXPECT_FALSE(decoded.arithmetic);
    // Another quality would scale the table differently, so comparing all its entries pins the
    // quality setting.
    EXPECT_EQ(decoded.luminance_table, quality75_table());
    EXPECT_TRUE(near(decoded.pixel(4, 11), 255, 0, 0)) << decoded.pixel(4, 11).name().toStdString();
    EXPECT_TRUE(near(decoded.pixel(32, 11), 0, 0, 255))
        << decoded.pixel(32, 11).name().toStdString();

    // `jpeg` still holds the first encoding here, so the check after this one shows that a failure
    // clears the output.
    EXPECT_EQ(EncodeJpeg(QImage(), &jpeg), INET_ERR_JPEG);
    EXPECT_TRUE(jpeg.empty());
}

TEST(HostAddress, TheFirstIpv4AddressOfAnInterfaceThatIsUpAndNotLoopback) {
    // Each of the first three entries breaks one condition: lo is loopback, down is not up, and
    // ipv6 has no IPv4 address. eth0 and wlan both qualify.
    const NetworkInterface lo{"lo", true, true, true, "127.0.0.1"};
    const NetworkInterface down{"eth1", false, false, true, "10.1.1.1"};
    const NetworkInterface ipv6{"eth0", true, false, false, ""};
    const NetworkInterface eth0{"eth0", true, false, true, "192.0.2.7"};
    const NetworkInterface wlan{"wlan0", true, false, true, "198.51.100.3"};
    struct Case {
        std::vector<NetworkInterface> interfaces;
        std::string address;
    };
    // Position in the list decides between qualifying interfaces, not the name: with wlan ahead of
    // eth0, the answer is 198.51.100.3.
    const Case cases[] = {
        {{}, ""},
        {{lo}, ""},
        {{lo, down, ipv6}, ""},
        {{lo, ipv6, eth0, wlan}, "192.0.2.7"},
        {{down, wlan, eth0}, "198.51.100.3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseHostAddress(c.interfaces), c.address);

    // The old text makes it visible that a failed call empties the buffer.
    char buffer[100] = "stale";
    // A made-up list keeps the results independent of the machine's real network. It is withdrawn
    // with std::nullopt below so that it does not outlast these checks.
    SetNetworkInterfacesForTesting(std::vector<NetworkInterface>{lo});
    EXPECT_EQ(GetTCPHostAddr(buffer, sizeof buffer), INET_ERR_NO_ADDRESS);
    EXPECT_STREQ(buffer, "");
    SetNetworkInterfacesForTesting(std::vector<NetworkInterface>{lo, eth0});
    EXPECT_EQ(GetTCPHostAddr(buffer, sizeof buffer), INET_OK);
    EXPECT_STREQ(buffer, "192.0.2.7");
    char small[9];
    EXPECT_EQ(GetTCPHostAddr(small, sizeof small), INET_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(GetTCPHostAddr(nullptr, 100), INET_ERR_INVALID_ARGUMENT);
    SetNetworkInterfacesForTesting(std::nullopt);

    char name[100] = "";
    char expected[256] = "";
    gethostname(expected, sizeof expected);
    EXPECT_EQ(GetTCPHostName(name, sizeof name), INET_OK);
    EXPECT_STREQ(name, expected);
}

// A published panel (red on its left half, blue on its right) and a root directory holding
// the page and a file that must not be served.
class WebServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep simultaneous runs apart; remove_all then clears
        // anything left under the same name.
        root_ = fs::temp_directory_path() /
                ("kavlor-inet-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "sub");
        // Each temporary stream closes at the end of its statement, so the files are complete
        // before a server can read them.
        std::ofstream(root_ / "index.htm") << page_;
        std::ofstream(root_ / "secret.ini") << "password\n";
        std::ofstream(root_ / "sub" / "index.htm") << "elsewhere\n";
        panel_ = LoadPanel(0, INET_FIXTURE_UIR, 1);
        ASSERT_GT(panel_, 0);
        DisplayPanel(panel_);
        PumpEvents(20);
        // free_port() has already closed its own socket, which leaves the number for the server to
        // bind in start().
        port_ = free_port();
    }

    // The server ends first, while its panel and root directory still exist. GoogleTest runs this
    // even when SetUp stopped at its assertion, hence the tests on the handles.
    void TearDown() override {
        if (server_ > 0) INET_EndWebServer(server_);
        if (panel_ > 0) DiscardPanel(panel_);
        fs::remove_all(root_);
    }

    void start(int connections = 5, double period = 120.0) {
        server_ = INET_StartWebServer(port_, connections, "", root_.c_str());
        ASSERT_GT(server_, 0);
        // Registrations are numbered from 0, so the first one on a new server must return 0. The
        // period is in seconds.
        ASSERT_EQ(INET_RegisterPanelAutoUpdate(server_, panel_, INET_CLIENT_PULL, "kavlor.jpg",
                                               "index.htm", period, 1),
                  0);
    }

    // Replies are compared with this text byte for byte, so the refresh period must travel in a
    // header and not be written into the page.
    const std::string page_ = "<html><body><img src=\"kavlor.jpg\"></body></html>\n";
    fs::path root_;
    int panel_ = 0;
    int port_ = 0;
    // 0 means there is nothing for TearDown to end; a test that ends the server itself sets it
    // back to 0.
    int server_ = 0;
};

TEST_F(WebServerTest, ThePageCarriesTheRefreshPeriodAndAFreshPictureOfThePanel) {
    start(5, 120.0);
    // get() pumps GUI events while it waits, so the picture can be taken on this thread before the
    // reply arrives. The file is therefore read only afterwards.
    const Reply page = get(port_, "/index.htm");
    ASSERT_TRUE(page.received);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.headers.at("content-type"), "text/html");
    // The period 120.0 is sent as a whole number, without decimals.
    EXPECT_EQ(page.headers.at("refresh"), "120");
    EXPECT_NE(page.headers.at("cache-control").find("no-cache"), std::string::npos);
    EXPECT_EQ(page.body, page_);

    const Decoded picture = decode(read_bytes(root_ / "kavlor.jpg"));
    EXPECT_EQ(picture.width, 160);
    EXPECT_EQ(picture.height, 90);
    // The halves meet at x = 80, so 20 and 140 lie well inside the red and the blue one.
    EXPECT_TRUE(near(picture.pixel(20, 45), 255, 0, 0));
    EXPECT_TRUE(near(picture.pixel(140, 45), 0, 0, 255));
    EXPECT_FALSE(fs::exists(root_ / ".kavlor.jpg.part"));

    const Reply image = get(port_, "/kavlor.jpg");
    ASSERT_TRUE(image.received);
    EXPECT_EQ(image.status, 200);
    EXPECT_EQ(image.headers.at("content-type"), "image/jpeg");
    EXPECT_EQ(image.body, read_bytes(root_ / "kavlor.jpg"));

    // The root and any letter case name the page; HEAD sends the headers only.
    EXPECT_EQ(get(port_, "/").body, page_);
    EXPECT_EQ(get(port_, "/INDEX.HTM").body, page_);
    // fetch() is used directly because get() can send only the GET method.
    const Reply head = fetch(port_, get_request("/index.htm", "HEAD"));
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers.at("refresh"), "120");
    EXPECT_TRUE(head.body.empty());
}

TEST_F(WebServerTest, OnlyThePageAndItsPictureAreServed) {
    start();
    // secret.ini and sub/index.htm exist under the root, so their 404 is a refusal and not a
    // missing file. The escaped forms cover decoding: %2e%2e stands for ".." and %2F for "/".
    for (const char* path : {"/secret.ini", "/../secret.ini", "/%2e%2e/secret.ini",
                             "/sub/index.htm", "//index.htm", "/index.htm/..", "/.kavlor.jpg.part",
                             "/%2Fetc%2Fpasswd", "/etc/passwd", "/kavlor.jpg.bak"}) {
        const Reply reply = get(port_, path);
        ASSERT_TRUE(reply.received) << path;
        EXPECT_EQ(reply.status, 404) << path;
        EXPECT_EQ(reply.body.find("password"), std::string::npos) << path;
    }
    const Reply post = fetch(port_, "POST /index.htm HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello");
    EXPECT_EQ(post.status, 405);
    // HTTP requires a 405 reply to name the permitted methods in Allow.
    EXPECT_EQ(post.headers.at("allow"), "GET, HEAD");

    // Malformed and oversized requests are answered or dropped; the server goes on.
    fetch(port_, "GARBAGE\r\n\r\n");
    // These replies are ignored, as the server may answer or just close; what counts is that the
    // normal request at the end still gets 200.
    fetch(port_, get_request("/" + std::string(200000, 'a')));
    fetch(port_, "GET /index.htm HTTP/1.0\r\n" + std::string(100000, 'x') + "\r\n\r\n");
    EXPECT_EQ(get(port_, "/index.htm").status, 200);
}

TEST_F(WebServerTest, AClientBeyondTheMaximumIsNotServed) {
    start(1);
    // A bare socket lets the test hold the connection. The 25 bytes sent next are the request line
    // with its line end; the blank line that would finish the headers never follows.
    const int holder = connect_local(port_);
    ASSERT_GE(holder, 0);
    ::send(holder, "GET /index.htm HTTP/1.0\r\n", 25, MSG_NOSIGNAL); // request not finished
    // Gives the server time to take the holder first; otherwise the next client could get the only
    // slot.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(get(port_, "/index.htm").received);
    ::close(holder);
    // Its slot is free once the server has seen the connection close.
    Reply reply;
    // Retries up to 50 times with 100 ms between them, about five seconds, because the server
    // notices the close at a moment of its own.
    for (int attempt = 0; attempt < 50 && !reply.received; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        reply = get(port_, "/index.htm");
    }
    EXPECT_EQ(reply.status, 200);
}

// True while the server keeps the connection open (nothing to read, no end seen).
bool still_open(int fd) {
    char byte = 0;
    // MSG_DONTWAIT overrides the socket's ten-second receive time-out. A close by the server gives
    // 0 and a reset gives another errno, so both count as not open; so does a byte of a reply.
    const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

TEST_F(WebServerTest, OneAddressCannotHoldEveryConnection) {
    // The share is half the maximum, rounded down but at least one: 10 gives 5, 3 gives 1, and 1
    // still gives 1.
    EXPECT_EQ(ConnectionsPerAddress(10), 5);
    EXPECT_EQ(ConnectionsPerAddress(3), 1);
    EXPECT_EQ(ConnectionsPerAddress(1), 1);
    start(10);
    // Twenty clients of one address start requests that they never finish.
    std::vector<int> slow;
    for (int i = 0; i < 20; ++i) {
        const int fd = connect_local(port_);
        // Connecting can succeed even for the clients beyond the share, because the kernel
        // completes the connection before the server decides whether to keep it.
        ASSERT_GE(fd, 0);
        ::send(fd, "GET /index.htm HTTP/1.0\r\n", 25, MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    // A browser on another address is served at once; one more from the same address is not.
    const Reply other = fetch(port_, get_request("/index.htm"), "127.0.0.2");
    EXPECT_EQ(other.status, 200);
    EXPECT_EQ(other.body, page_);
    EXPECT_FALSE(get(port_, "/index.htm").received);
    int held = 0;
    for (const int fd : slow)
        held += still_open(fd) ? 1 : 0;
    // Of the twenty, exactly five must remain: fewer would mean that unfinished requests were cut
    // off early, more that the limit failed.
    EXPECT_EQ(held, ConnectionsPerAddress(10)) << "the slow clients still hold their share";
    for (const int fd : slow)
        ::close(fd);
}

TEST_F(WebServerTest, HeadersThatTrickleInAreDroppedAfterAFewSeconds) {
    start(2); // one connection per address
    const int fd = connect_local(port_);
    ASSERT_GE(fd, 0);
    // The request stops inside a header value, so each further "a" only lengthens that value and
    // the headers never end.
    const std::string request = "GET /index.htm HTTP/1.0\r\nX-Slow: ";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // One byte every 200 ms, well within the idle time-out, until the server drops it.
    const auto begin = std::chrono::steady_clock::now();
    bool dropped = false;
    while (!dropped && std::chrono::steady_clock::now() - begin < std::chrono::seconds(30)) {
        // Both checks are needed: the first send after the server closes can still succeed, and
        // still_open() then sees the end. MSG_NOSIGNAL turns a broken connection into an error
        // result instead of a signal that would end the process.
        dropped = ::send(fd, "a", 1, MSG_NOSIGNAL) != 1 || !still_open(fd);
        if (!dropped) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const auto held = std::chrono::steady_clock::now() - begin;
    ::close(fd);
    EXPECT_TRUE(dropped);
    // The lower bound shows that a slow client gets several seconds; the upper one, that steady
    // single bytes do not extend its time without end.
    EXPECT_GE(held, std::chrono::milliseconds(4500));
    EXPECT_LT(held, std::chrono::seconds(30));
    // The address is served again.
    Reply reply;
    for (int attempt = 0; attempt < 50 && !reply.received; ++attempt) {
        reply = get(port_, "/index.htm");
        if (!reply.received) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(reply.status, 200);
}

TEST_F(WebServerTest, EndingTheServerClosesThePort) {
    start();
    EXPECT_EQ(get(port_, "/").status, 200);
    EXPECT_EQ(INET_EndWebServer(server_), INET_OK);
    // With no listener the connection is refused, which connect_local() reports as -1.
    EXPECT_LT(connect_local(port_), 0);
    EXPECT_EQ(INET_EndWebServer(server_), INET_ERR_INVALID_SERVER);
    EXPECT_EQ(
        INET_RegisterPanelAutoUpdate(server_, panel_, INET_CLIENT_PULL, "a.jpg", "a.htm", 60.0, 1),
        INET_ERR_INVALID_SERVER);
    // Keeps TearDown from ending the same server again.
    server_ = 0;
}

TEST_F(WebServerTest, ABusyGuiThreadDelaysThePageButNeverBlocksIt) {
    start();
    // The GUI thread pumps no event: the page comes without a picture after the wait.
    const auto begin = std::chrono::steady_clock::now();
    // Called on this thread, request_reply() blocks it, so no GUI event runs until the reply is
    // complete.
    const Reply page = request_reply(port_, get_request("/index.htm"));
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, page_);
    // Eight seconds also stays below the client's own ten-second receive time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(8));
    EXPECT_FALSE(fs::exists(root_ / "kavlor.jpg"));

    // Ending the server while a request waits for the GUI thread does not wait for it.
    std::future<Reply> waiting = std::async(std::launch::async, request_reply, port_,
                                            get_request("/index.htm"), "127.0.0.1");
    // Lets the second request reach the server and start waiting before the server is ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto end_begin = std::chrono::steady_clock::now();
    EXPECT_EQ(INET_EndWebServer(server_), INET_OK);
    EXPECT_LT(std::chrono::steady_clock::now() - end_begin, std::chrono::seconds(2));
    server_ = 0;
    // Joins the client's thread; its reply is not checked, since the server ended in the middle of
    // the request.
    waiting.get();
    PumpEvents(10); // the picture asked for is taken, for nobody
}

TEST_F(WebServerTest, ArgumentsAreChecked) {
    EXPECT_EQ(INET_StartWebServer(port_, 5, "web.log", ""), INET_ERR_NOT_SUPPORTED);
    EXPECT_EQ(INET_StartWebServer(0, 5, "", ""), INET_ERR_INVALID_ARGUMENT);
    // TCP port numbers end at 65535.
    EXPECT_EQ(INET_StartWebServer(70000, 5, "", ""), INET_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(INET_StartWebServer(port_, 0, "", ""), INET_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(INET_StartWebServer(port_, 5, "", (root_ / "missing").c_str()),
              INET_ERR_INVALID_ARGUMENT);

    server_ = INET_StartWebServer(port_, 5, "", root_.c_str());
    ASSERT_GT(server_, 0);
    // The first server still holds port_, so a second one cannot bind it.
    EXPECT_EQ(INET_StartWebServer(port_, 5, "", root_.c_str()), INET_ERR_START); // port in use

    struct Case {
        int panel;
        int method;
        const char* image;
        const char* page;
        double period;
        int full;
        int result;
    };
    // The order matters, as registrations add up. The rejected rows must leave nothing behind, or
    // the first accepted one would not return 0. "A.JPG" clashes with "a.jpg" because names are
    // matched without regard to case, and the last row fails on its picture although its page is
    // new.
    const Case cases[] = {
        {panel_, INET_SERVER_PUSH, "a.jpg", "a.htm", 60, 1, INET_ERR_NOT_SUPPORTED},
        {panel_, INET_CLIENT_PULL, "a.jpg", "a.htm", 60, 0, INET_ERR_NOT_SUPPORTED},
        {panel_, 7, "a.jpg", "a.htm", 60, 1, INET_ERR_INVALID_ARGUMENT},
        {panel_, INET_CLIENT_PULL, "../a.jpg", "a.htm", 60, 1, INET_ERR_INVALID_ARGUMENT},
        {panel_, INET_CLIENT_PULL, "a.jpg", "sub/a.htm", 60, 1, INET_ERR_INVALID_ARGUMENT},
        {panel_, INET_CLIENT_PULL, "", "a.htm", 60, 1, INET_ERR_INVALID_ARGUMENT},
        {panel_, INET_CLIENT_PULL, "a.jpg", "..", 60, 1, INET_ERR_INVALID_ARGUMENT},
        {panel_, INET_CLIENT_PULL, "a.jpg", "A.JPG", 60, 1, INET_ERR_INVALID_ARGUMENT},
        {panel_, INET_CLIENT_PULL, "a.jpg", "a.htm", 0, 1, INET_ERR_INVALID_ARGUMENT},
        {panel_ + 1000, INET_CLIENT_PULL, "a.jpg", "a.htm", 60, 1, INET_ERR_INVALID_ARGUMENT},
        {panel_, INET_CLIENT_PULL, "a.jpg", "a.htm", 60, 1, 0},
        {panel_, INET_CLIENT_PULL, "b.jpg", "b.htm", 0.4, 1, 1},
        {panel_, INET_CLIENT_PULL, "a.jpg", "c.htm", 60, 1, INET_ERR_INVALID_ARGUMENT}, // taken
    };
    for (const Case& c : cases)
        EXPECT_EQ(INET_RegisterPanelAutoUpdate(server_, c.panel, c.method, c.image, c.page,
                                               c.period, c.full),
                  c.result)
            << c.image << " " << c.page;
    // A period under a second is sent as one second.
    std::ofstream(root_ / "b.htm") << "b";
    // b.htm was registered with a period of 0.4 before the file existed; the page is read when it
    // is requested.
    EXPECT_EQ(get(port_, "/b.htm").headers.at("refresh"), "1");
}

} // namespace
