/*
 * Blocks the calling thread, capitalises UTF-8 text in place and fills bytes; the functions share
 * no state.
 */
#include "basics.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

void Delay(double seconds) {
    // The negated test also rejects NaN, which compares false with everything.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void StringUpperCase(char* text) {
    if (!text) return;
    // Unsigned, since 0xC3 would never match a negative char.
    for (auto* p = reinterpret_cast<unsigned char*>(text); *p; ++p) {
        if (*p >= 'a' && *p <= 'z') {
            *p = static_cast<unsigned char>(*p - 'a' + 'A');
        } else if (*p == 0xC3 && p[1] >= 0xA0 && p[1] <= 0xBE && p[1] != 0xB7) {
            // U+00E0..U+00FE (but U+00F7, the division sign) are capitals U+00C0..U+00DE.
            p[1] = static_cast<unsigned char>(p[1] - 0x20);
            ++p;
        }
    }
}

void FillBytes(void* buffer, int start, int count, int value) {
    if (!buffer || start < 0 || count <= 0) return;
    // Only the low byte of value is stored: 256 writes zeros. The caller guarantees start + count
    // fits.
    std::memset(static_cast<unsigned char*>(buffer) + start, value,
                static_cast<std::size_t>(count));
}
