// Serial ports over POSIX termios, with the operations and the behaviour the kv517
// protocol relies on. COM port n is the device named by $KAVLOR_COM<n>, otherwise
// /dev/ttyS<n-1>. A port is opened for exclusive use: a device held by another port of
// this process, or by another process, refuses the open. No Qt here: the driver library
// links this layer.
//
// Behaviour:
// - The line is raw: no echo, no character translation, no flow control.
// - Every read and write obeys the port's time-out (SetComTime; 10 s until it is set).
//   A read ends at its deadline with what has arrived; the error status is then
//   kRs232Timeout.
// - The kernel's buffers of the device are the input and output queues.
// - Every call sets the error status that GetRs232Err reports: 0 after success.
#pragma once

#include <cstddef>

// Error codes (negative), returned by a failing call and kept as the error status.
enum Rs232Error {
    kRs232NoError = 0,
    kRs232UnknownSystemError = -1,
    kRs232PortDoesNotExist = -2, // no such device, or no hardware behind its node
    kRs232PortNotOpen = -3,      // the call names a port that is not open
    kRs232OutOfMemory = -4,
    kRs232AlreadyOpen = -5,      // the device is in use by another port or program
    kRs232InvalidParameter = -6, // port number, baud rate, parity, bits or sizes refused
    kRs232CannotOpenPort = -7,   // the name is no terminal device (a file, a directory),
                                 // or opening it is refused (permissions)
    kRs232WriteFailed = -8,
    kRs232ReadFailed = -9, // read error, or the device hung up
    kRs232Timeout = -99,
};

// Opens COM port `port` (1 or more) with the given line settings (parity 0 none, 1 odd,
// 2 even; 5 to 8 data bits; 1 or 2 stop bits; queue sizes 0 or more, the kernel's buffers
// being the queues). `deviceName` empty or null: the port number alone selects the device.
// Opening a port that is already open closes it first. Returns 0 or a negative Rs232Error.
int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
// Time-out of every later read and write on the port, in seconds (0 or more).
int SetComTime(int port, double timeoutSeconds);
// Writes `count` bytes; returns `count` or a negative code.
int ComWrt(int port, const char* bytes, int count);
// Writes one byte; returns 1 or a negative code.
int ComWrtByte(int port, int byte);
// Next received byte (0..255), or a negative code when none arrives within the time-out.
int ComRdByte(int port);
// Stores bytes until `maxCount` are stored or `terminator` arrives (consumed, not stored);
// returns the number stored. A time-out sets the error status to kRs232Timeout; a
// failure before anything was stored returns the negative code. Bytes behind the
// terminator, or behind the last one stored, stay in the input queue.
int ComRdTerm(int port, char* buffer, int maxCount, int terminator);
// Discard what waits in the input or the output queue. Return 0 or a negative code.
int FlushInQ(int port);
int FlushOutQ(int port);
// Bytes still waiting to be sent, or a negative code.
int GetOutQLen(int port);
// Closes the port. Bytes still waiting to be sent are discarded, so closing never blocks
// (callers that care wait for GetOutQLen to reach 0 first). Returns 0 or a negative code.
int CloseCom(int port);
// Error status of the last RS-232 call of this thread: 0 after success, a negative
// Rs232Error after a failure or a time-out.
int GetRs232Err();
