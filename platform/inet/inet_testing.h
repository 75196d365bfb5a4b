// Test hooks of the internet services. Include it from tests only.
#pragma once

#include "inet.h"

#include <optional>
#include <vector>

// Makes GetTCPHostAddr choose among these interfaces instead of the system's (std::nullopt:
// the system's again).
void SetNetworkInterfacesForTesting(std::optional<std::vector<NetworkInterface>> interfaces);
