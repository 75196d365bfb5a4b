// The PC's network address and host name.
#include "inet.h"
#include "inet_testing.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace {

std::mutex testing_mutex;
// Guarded by testing_mutex. An empty optional means the system's list is used, while an empty
// vector inside it stands for a PC without interfaces.
std::optional<std::vector<NetworkInterface>> testing_interfaces;

// getifaddrs gives an entry for each address, so one interface can appear several times. On
// failure the list stays empty, which GetTCPHostAddr turns into INET_ERR_NO_ADDRESS.
std::vector<NetworkInterface> system_interfaces() {
    std::vector<NetworkInterface> interfaces;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return interfaces;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, which the family test below would
        // read through.
        if (!entry->ifa_addr) continue;
        NetworkInterface interface;
        interface.name = entry->ifa_name ? entry->ifa_name : "";
        interface.up = (entry->ifa_flags & IFF_UP) != 0;
        interface.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        if (entry->ifa_addr->sa_family == AF_INET) {
            interface.ipv4 = true;
            char text[INET_ADDRSTRLEN] = "";
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) interface.address = text;
        }
        interfaces.push_back(std::move(interface));
    }
    freeifaddrs(list);
    return interfaces;
}

int copy_out(const std::string& text, char* buffer, int bufferSize) {
    if (static_cast<long long>(text.size()) + 1 > bufferSize) {
        buffer[0] = '\0';
        return INET_ERR_INVALID_ARGUMENT;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return INET_OK;
}

} // namespace

void SetNetworkInterfacesForTesting(std::optional<std::vector<NetworkInterface>> interfaces) {
    const std::lock_guard lock(testing_mutex);
    testing_interfaces = std::move(interfaces);
}

std::string ChooseHostAddress(const std::vector<NetworkInterface>& interfaces) {
    for (const NetworkInterface& interface : interfaces) {
        // The order of the list decides: with a loopback first and two running IPv4 interfaces
        // after it, the second entry is given.
        if (interface.up && !interface.loopback && interface.ipv4 && !interface.address.empty())
            return interface.address;
    }
    return {};
}

int GetTCPHostAddr(char* buffer, int bufferSize) {
    if (!buffer || bufferSize < 1) return INET_ERR_INVALID_ARGUMENT;
    std::vector<NetworkInterface> interfaces;
    {
        const std::lock_guard lock(testing_mutex);
        interfaces = testing_interfaces ? *testing_interfaces : system_interfaces();
    }
    const std::string address = ChooseHostAddress(interfaces);
    if (address.empty()) {
        buffer[0] = '\0';
        return INET_ERR_NO_ADDRESS;
    }
    return copy_out(address, buffer, bufferSize);
}

int GetTCPHostName(char* buffer, int bufferSize) {
    if (!buffer || bufferSize < 1) return INET_ERR_INVALID_ARGUMENT;
    char name[HOST_NAME_MAX + 1] = "";
    if (gethostname(name, sizeof name) != 0 || name[0] == '\0') {
        buffer[0] = '\0';
        return INET_ERR_NO_ADDRESS;
    }
    // gethostname need not terminate a name it had to cut short, and copy_out reads up to the
    // terminator.
    name[HOST_NAME_MAX] = '\0';
    return copy_out(name, buffer, bufferSize);
}
