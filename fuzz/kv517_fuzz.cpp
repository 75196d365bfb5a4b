// The application's kv517 module on whatever the serial line brings: status, rate and count
// replies, value frames (reading types 0 to 5) and the stored-record line of type 6. The
// input's first byte chooses the call, its second the record number; the rest is what the
// instrument sends.
#include "kv517.h"
#include "rs232.h"
#include "serial_feed.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPort = 1;

void CheckGlobals() {
    if (strnlen(kv517_smeasure, sizeof kv517_smeasure) >= sizeof kv517_smeasure) std::abort();
    if (strnlen(kv517_umeasure, sizeof kv517_umeasure) >= sizeof kv517_umeasure) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int call = data[0] % 11;
    const int record = 1 + data[1] % 512;
    SerialFeed(data + 2, size - 2);
    OpenComConfig(kPort, "", 1200, 0, 8, 1, 1000, 512); // open whatever an earlier input did

    double value = 0.0;
    int code = 0, rate = 0, count = 0;
    switch (call) {
    case 0: kv517_init(kPort); break;
    case 1: kv517_status(kPort); break;
    case 2: kv517_param(kPort, &rate, &count); break;
    case 3: kv517_close(kPort); break;
    default: kv517_data(kPort, call - 4, record, &value, &code); break; // types 0 to 6
    }
    CheckGlobals();
    return 0;
}
