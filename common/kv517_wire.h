// The kv517 serial line as both the application and the driver library speak it: the
// control bytes, the largest reply lengths, the protocol's result codes, the status
// reply, the count reply and the argument encodings of the commands 40, 43, 48 and 49.
//
// Replies are passed as the bytes read (a std::string_view over the reply buffer); a
// position the view does not reach reads as the zero byte, as in a buffer cleared before
// the read. Characters are taken as unsigned bytes.
#pragma once

#include <string>
#include <string_view>

inline constexpr char KV517_CR = 0x0D;
inline constexpr char KV517_ACK = 0x06;
inline constexpr char KV517_NAK = 0x15;
inline constexpr char KV517_ESC = 0x1B;

// Largest number of characters read per reply kind, the CR not counted.
inline constexpr int KV517_STATUS_LENGTH = 15; // answer to 35
inline constexpr int KV517_RATE_LENGTH = 3;    // answer to 32
inline constexpr int KV517_COUNT_LENGTH = 4;   // answer to 33
inline constexpr int KV517_FRAME_LENGTH = 16;  // answer to 30, 31, 38m, 43hhh
inline constexpr int KV517_RECORD_LENGTH = 21; // each line after 44

// Result codes of the protocol layer.
inline constexpr int KV517_OK = 0;
inline constexpr int KV517_CLOSE_FAILED = 221;
inline constexpr int KV517_WRITE_FAILED = 230;
inline constexpr int KV517_READ_FAILED = 231;
inline constexpr int KV517_NO_ACK = 240;
inline constexpr int KV517_SWITCH_POSITION = 301;
inline constexpr int KV517_OVERLOAD = 303;
inline constexpr int KV517_MONITORING = 304;

// The rotary-switch position of the resistance function.
inline constexpr int KV517_RESISTANCE_POSITION = 7;

// The fields of a status reply (answer to 35).
struct Kv517Status {
    int instrument;  // variant: 0 or 4
    double version;  // firmware version
    int commut_hard; // rotary-switch position, 7 = resistance
    int commut_soft; // selected function, numbered as command 20
    int display1;    // main-display mode digit
    int display2;    // second-display digit
    int range1;      // main-display range digit
    int range2;      // second-display range digit
    int button;      // button digit
    int talk;        // talker mode
    int remote;      // remote dialogue
    int surv;        // monitoring
    int hold;        // hold
    int menu;        // menu
    int dataout;     // data output
    int store;       // data-log storing
};

// Character at `position` of a reply as an unsigned byte, 0 beyond its end.
int kv517_reply_byte(std::string_view reply, int position);

// Firmware version from its four digits: (10*d1 + d2) + 0.1*d3 + 0.01*d4, added in this
// order, so that the digits 0 2 4 7 give 2.4699999999999998 (below 2.47).
double kv517_version_of(int d1, int d2, int d3, int d4);

Kv517Status kv517_decode_status(std::string_view reply);

// Stored-record count: three offset digits, least significant first.
int kv517_decode_count(std::string_view reply);

// Offset digit: the character '0' + value (10 to 15 are ':' to '?'); a received digit
// field reads as the character's code minus '0'.
char kv517_offset_digit(int value);
int kv517_digit_value(int character);

// Stored-record number of command 43: three upper-case hexadecimal digits, least
// significant first (1 -> "100", 26 -> "A10", 512 -> "002").
std::string kv517_record_digits(int record);

// Power coefficient of command 49: tenths of the coefficient (truncated) as five
// hexadecimal digits, least significant first, A to F written as offset digits ':' to '?'
// (1.25 -> "<0000", 99999.0 -> "6324?").
std::string kv517_coefficient_digits(double coefficient);

// cos phi setting of command 48: the first two decimals of the value written with six
// decimals (0.85 -> "85", 1.0 -> "00", 0.7 -> "70").
std::string kv517_cosphi_digits(double cosphi);
