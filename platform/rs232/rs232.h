// Serial ports over POSIX termios, with the operations and the behaviour the kv517
// protocol relies on. COM port n is the device named by $KAVLOR_COM<n>, otherwise
// /dev/ttyS<n-1>. A port is opened for exclusive use. No Qt here: the driver library
// links this layer.
#pragma once

#include <cstddef>

// Error codes (negative), returned by a failing call and kept as the error status.
enum Rs232Error {
    kRs232NoError = 0,
    kRs232UnknownSystemError = -1,
    kRs232PortDoesNotExist = -2,   // no such device
    kRs232PortNotOpen = -3,        // the call names a port that is not open
    kRs232OutOfMemory = -4,
    kRs232AlreadyOpen = -5,        // the port, or its device, is already in use
    kRs232InvalidParameter = -6,   // baud rate, parity, bits or queue sizes refused
    kRs232CannotOpenPort = -7,     // the name cannot be opened as a serial device
    kRs232WriteFailed = -8,
    kRs232ReadFailed = -9,
    kRs232Timeout = -99,
};

// Opens COM port `port` with the given line settings (parity 0 none, 1 odd, 2 even;
// 7 or 8 data bits; 1 or 2 stop bits). `deviceName` empty or null: the port number alone
// selects the device. Returns 0 or a negative Rs232Error.
int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
// Time-out of every later read and write on the port, in seconds.
int SetComTime(int port, double timeoutSeconds);
// Writes `count` bytes; returns the number written or a negative code.
int ComWrt(int port, const char* bytes, int count);
// Writes one byte; returns 1 or a negative code.
int ComWrtByte(int port, int byte);
// Next received byte (0..255), or a negative code when none arrives within the time-out.
int ComRdByte(int port);
// Stores bytes until `maxCount` are stored or `terminator` arrives (consumed, not stored);
// returns the number stored. A time-out sets the error status to kRs232Timeout.
int ComRdTerm(int port, char* buffer, int maxCount, int terminator);
int FlushInQ(int port);
int FlushOutQ(int port);
// Bytes still waiting to be sent, or a negative code.
int GetOutQLen(int port);
int CloseCom(int port);
// Error status of the last RS-232 call: 0 after success, a negative Rs232Error after a
// failure or a time-out.
int GetRs232Err();
