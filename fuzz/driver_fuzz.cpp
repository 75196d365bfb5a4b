// The driver library's decoders on whatever the serial line brings: the status reply, the rate
// and count replies, value frames and stored-record lines. The input's first byte chooses the
// call, its second the record number; the rest is what the instrument sends.
#include "kv517.h"
#include "rs232.h"
#include "serial_feed.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPort = 1;

void CheckGlobals() {
    // The reading's text is a C string inside its array, whatever came off the line.
    if (strnlen(kv517_smeasure, sizeof kv517_smeasure) >= sizeof kv517_smeasure) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // An instrument that acknowledges the dialogue and answers the status query.
    static const std::uint8_t opening[] = "\x06"
                                          "400247000000000\r";
    SerialFeed(opening, sizeof opening - 1);
    if (kv517_init(kPort) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int call = data[0] % 11;
    const int record = 1 + data[1] % 512;
    SerialFeed(data + 2, size - 2);
    if (kv517_port == 0) { // closed by an earlier input
        OpenComConfig(kPort, "", 1200, 0, 8, 1, 512, 512);
        kv517_port = kPort;
    }

    double value = 0.0;
    int code = 0;
    switch (call) {
    case 0: {
        int fields[6] = {};
        double version = 0.0;
        kv517_status(&fields[0], &version, &fields[1], &fields[2], &fields[3], &fields[4],
                     &fields[5]);
        break;
    }
    case 1: kv517_param(&code, &code); break;
    case 2: kv517_close(); break;
    default: kv517_data(call - 3, record, &value, &code); break; // modes 0 to 7
    }
    CheckGlobals();
    return 0;
}
