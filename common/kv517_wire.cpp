/*
 * Converts between the characters of the serial line and numbers, keeping no state and never
 * touching the port. The decoders fetch characters through kv517_reply_byte, so a short reply
 * cannot be read past its end. The encoders return argument digits alone; the driver puts the
 * command code before them and the CR after.
 */
#include "kv517_wire.h"

#include <cmath>
#include <cstdio>

int kv517_reply_byte(std::string_view reply, int position) {
    if (position < 0 || static_cast<size_t>(position) >= reply.size()) return 0;
    return static_cast<unsigned char>(reply[position]);
}

double kv517_version_of(int d1, int d2, int d3, int d4) {
    double version = 10 * d1 + d2;
    version += 0.1 * d3;
    version += 0.01 * d4;
    return version;
}

int kv517_digit_value(int character) {
    return character - '0';
}

char kv517_offset_digit(int value) {
    return static_cast<char>('0' + value);
}

Kv517Status kv517_decode_status(std::string_view reply) {
    // A position past the end gives 0 - '0' = -48, which the masks below turn into 0 but the
    // unmasked fields keep.
    auto digit = [&](int position) { return kv517_digit_value(kv517_reply_byte(reply, position)); };
    auto bit = [&](int position, int bitNumber) {
        return (kv517_reply_byte(reply, position) >> bitNumber) & 1;
    };
    Kv517Status status{};
    status.instrument = digit(0) & 4;
    status.version = kv517_version_of(digit(1), digit(2), digit(3), digit(4));
    status.commut_hard = digit(5) & 7;
    status.commut_soft = digit(6) & 7;
    status.display1 = digit(7);
    status.display2 = digit(8);
    status.range1 = digit(9);
    status.range2 = digit(10);
    status.button = digit(11);
    status.talk = bit(12, 0);
    status.remote = bit(12, 1);
    status.surv = bit(12, 2);
    status.hold = bit(12, 3);
    status.menu = bit(13, 1);
    status.dataout = bit(13, 2);
    status.store = bit(13, 3);
    return status;
}

int kv517_decode_count(std::string_view reply) {
    auto digit = [&](int position) { return kv517_digit_value(kv517_reply_byte(reply, position)); };
    // Digits weigh 1, 16 and 256: ":10" gives 10 + 16 + 0 = 26.
    return 256 * digit(2) + 16 * digit(1) + digit(0);
}

std::string kv517_record_digits(int record) {
    static const char hex[] = "0123456789ABCDEF";
    unsigned value = static_cast<unsigned>(record);
    std::string digits;
    // Three digits hold at most 4095; higher bits are dropped.
    for (int i = 0; i < 3; ++i)
        digits += hex[(value >> (4 * i)) & 0xF];
    return digits;
}

std::string kv517_coefficient_digits(double coefficient) {
    // NaN fails the comparison below and becomes 0. Limiting comes before the cast, which is
    // undefined for a double outside unsigned's range.
    double tenths = std::trunc(coefficient * 10.0);
    // The instrument takes 0 to 0xFFFFF tenths; what lies outside is held at the ends.
    unsigned value = !(tenths > 0.0)     ? 0u
                     : tenths >= 0xFFFFF ? 0xFFFFFu
                                         : static_cast<unsigned>(tenths);
    std::string digits;
    for (int i = 0; i < 5; ++i)
        digits += kv517_offset_digit((value >> (4 * i)) & 0xF);
    return digits;
}

std::string kv517_cosphi_digits(double cosphi) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", cosphi);
    std::string written(text);
    // Cutting does not round: 0.857 gives "85". Offset 2 assumes one digit before the point; "nan"
    // is too short and gives "00".
    return written.size() >= 4 ? written.substr(2, 2) : std::string("00");
}
