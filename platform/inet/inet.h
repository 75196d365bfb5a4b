// Internet services: the web server that publishes a panel's picture with a page, the JPEG
// encoding of that picture, and the PC's network address and host name.
//
// The web server (libmicrohttpd) runs in threads of its own. It serves only what is
// registered with it: for each panel registered, its page ("/" stands for the first page
// registered) and its picture, both files of the server's root directory; every other path
// is answered 404 and every method but GET and HEAD 405. Just before it answers a request of
// a page, the server has the GUI thread take the panel's picture, encodes it as JPEG and
// writes it over the picture file; the page's reply carries "Refresh: <period>", which makes
// the browser ask again after the period (client pull). Both replies are marked not to be
// cached. A picture that the GUI thread does not deliver within five seconds (it is busy) is
// not taken: the page is served with the picture file as it stands.
#pragma once

#include <string>
#include <vector>

class QImage;

enum InetResult : int {
    INET_OK = 0,
    INET_ERR_INVALID_ARGUMENT = -1, // a value out of range or a name that is not a plain file name
    INET_ERR_INVALID_SERVER = -2,   // no server with that handle runs
    INET_ERR_START = -3,            // the port cannot be listened on (in use, not allowed)
    INET_ERR_NOT_SUPPORTED = -4,    // a log file, server push, a part of a panel
    INET_ERR_NO_ADDRESS = -5,       // the PC has no network address
    INET_ERR_JPEG = -6,             // the picture cannot be encoded
};

// Methods of INET_RegisterPanelAutoUpdate.
enum InetUpdateMethod : int {
    INET_SERVER_PUSH = 1, // not supported
    INET_CLIENT_PULL = 2,
};

// Starts a web server on TCP `port` (1..65535, all the PC's addresses) that serves at most
// maxConnections (1 or more) clients at once, and at most ConnectionsPerAddress of them from
// one network address, so that one address cannot hold every connection; a client beyond them
// is turned away. A connection whose request headers are not complete within five seconds of
// its start (or of the previous request's end) is dropped, however slowly they trickle in.
// logFile must be empty (no log). rootDirectory empty: the current directory. Returns the
// server's handle (1 or more) or a negative INET_ERR_ code.
int INET_StartWebServer(int port, int maxConnections, const char* logFile,
                        const char* rootDirectory);

// The connections one network address may hold: half the maximum, at least one.
int ConnectionsPerAddress(int maxConnections);

// Publishes the whole of `panel` (fullPanel 1) under the picture name imageName with the
// page pageName, for client pull every `period` seconds (more than 0; sent rounded to whole
// seconds, at least 1). Names are plain file names of the root directory, compared without
// regard to ASCII case. Returns the registration's number (0 or more) or a negative code.
int INET_RegisterPanelAutoUpdate(int server, int panel, int method, const char* imageName,
                                 const char* pageName, double period, int fullPanel);

// Stops the server: it accepts nothing more, waits for the requests being answered and drops
// its registrations. Returns 0 or INET_ERR_INVALID_SERVER.
int INET_EndWebServer(int server);

// Encodes a picture as a baseline JPEG of quality 75 from its RGB pixels. Returns 0, or
// INET_ERR_JPEG for a null picture (*jpeg is then empty).
int EncodeJpeg(const QImage& picture, std::vector<unsigned char>* jpeg);

// The PC's network address as text: the first IPv4 address of an interface that is up and
// not a loopback. Returns 0, INET_ERR_NO_ADDRESS when there is none (buffer empty), or
// INET_ERR_INVALID_ARGUMENT when the buffer is null or too small.
int GetTCPHostAddr(char* buffer, int bufferSize);

// The PC's host name. Returns 0, INET_ERR_NO_ADDRESS when the system gives none, or
// INET_ERR_INVALID_ARGUMENT when the buffer is null or too small.
int GetTCPHostName(char* buffer, int bufferSize);

// One network interface as the system lists it (GetTCPHostAddr chooses among them).
struct NetworkInterface {
    std::string name;
    bool up = false;
    bool loopback = false;
    bool ipv4 = false;   // false: another family
    std::string address; // numeric text
};

// The address GetTCPHostAddr gives for a list of interfaces; empty when none fits.
std::string ChooseHostAddress(const std::vector<NetworkInterface>& interfaces);
