// How a message goes to a kv517 on an open serial port, the same for the application's driver
// module and for the driver library: a wait that lets the instrument take the line, both
// queues emptied, the bytes written; a command is then acknowledged by one byte.
#pragma once

// An acknowledged command: `wait` seconds, the queues emptied, the bytes written, then one
// byte read. Returns KV517_OK, KV517_WRITE_FAILED, or KV517_NO_ACK for anything but ACK (a
// time-out included).
int kv517_exchange_command(int port, const char* bytes, int count, double wait);

// A request whose reply the caller reads afterwards: the same without the acknowledgement.
// Returns KV517_OK or KV517_WRITE_FAILED.
int kv517_exchange_request(int port, const char* bytes, int count, double wait);
