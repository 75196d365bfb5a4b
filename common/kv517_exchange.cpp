// The kv517's command and request on an open serial port.
#include "kv517_exchange.h"

#include "basics.h"
#include "kv517_wire.h"
#include "rs232.h"

// Both queues are emptied before sending, so a leftover byte of an earlier reply is not read as
// the answer to this one.
int kv517_exchange_request(int port, const char* bytes, int count, double wait) {
    Delay(wait);
    FlushInQ(port);
    FlushOutQ(port);
    ComWrt(port, bytes, count);
    return GetRs232Err() != 0 ? KV517_WRITE_FAILED : KV517_OK;
}

int kv517_exchange_command(int port, const char* bytes, int count, double wait) {
    const int written = kv517_exchange_request(port, bytes, count, wait);
    if (written != KV517_OK) return written;
    // Exactly one byte is read, and any result but KV517_ACK counts as no acknowledgement.
    return ComRdByte(port) != KV517_ACK ? KV517_NO_ACK : KV517_OK;
}
