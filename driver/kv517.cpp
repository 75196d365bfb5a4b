// The kv517 driver library: one instrument connection per process, argument checks,
// the instrument's command set and the decoding of its replies.
#include "kv517.h"

#include "basics.h"
#include "fmt.h"
#include "kv517_exchange.h"
#include "kv517_wire.h"
#include "rs232.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

// Library result codes besides the protocol's (kv517_wire.h).
namespace {
constexpr int KV517_NO_CONNECTION = 232;
constexpr int KV517_TIMEOUT_REFUSED = 239;
constexpr int KV517_OPTIONS_CONFLICT = 302;
constexpr int KV517_OPEN_FAILED_BASE = 400;

constexpr int KV517_FIRST_PORT = 1;
constexpr int KV517_LAST_PORT = 8;
constexpr long KV517_BAUD_RATE = 1200;
constexpr int KV517_QUEUE_SIZE = 512;
constexpr double KV517_TIMEOUT_SECONDS = 1.0;
constexpr double KV517_WAIT_BEFORE_COMMAND = 0.1;
constexpr double KV517_WAIT_BEFORE_REQUEST = 0.2;
constexpr double KV517_WAIT_BEFORE_DUMP_LINES = 0.2;
constexpr double KV517_OUTPUT_QUEUE_POLL = 0.01;

// The value stored for an overload or a blank display, before its multiplier.
constexpr double KV517_OVERLOAD_VALUE = 99999.0;
constexpr int KV517_LAST_RECORD = 512;
} // namespace

extern "C" {
int kv517_port = 0;
int kv517_err = 0;

int kv517_instrument = 0;
double kv517_version = 0.0;
int kv517_commut_hard = 0;
int kv517_commut_soft = 0;
int kv517_display1 = 0;
int kv517_display2 = 0;
int kv517_range1 = 0;
int kv517_range2 = 0;
int kv517_button = 0;
int kv517_talk = 0;
int kv517_remote = 0;
int kv517_surv = 0;
int kv517_hold = 0;
int kv517_menu = 0;
int kv517_dataout = 0;
int kv517_store = 0;

int kv517_freq = 0;
int kv517_prof = 0;

char kv517_smeasure[20] = {};
double kv517_dmeasure = 0.0;
double kv517_coef = 0.0;
int kv517_unit = 0;

double kv517_buff[KV517_BUFF_SIZE] = {};
}

// ---------------------------------------------------------------------------------------
// Checks

// -1 with 232 in kv517_err when no connection is open.
static int kv517_device_closed() {
    if (kv517_port == 0) {
        kv517_err = KV517_NO_CONNECTION;
        return -1;
    }
    return 0;
}

static int kv517_invalid_integer_range(int value, int lowest, int highest, int code) {
    if (value < lowest || value > highest) {
        kv517_err = code;
        return -1;
    }
    return 0;
}

// Rejects what lies outside the bounds and what cannot be compared (NaN).
static int kv517_invalid_real_range(double value, double lowest, double highest, int code) {
    if (!(value >= lowest && value <= highest)) {
        kv517_err = code;
        return -1;
    }
    return 0;
}

static int kv517_invalid_integer_set(int value, std::initializer_list<int> valid, int code) {
    for (int member : valid)
        if (value == member) return 0;
    kv517_err = code;
    return -1;
}

// ---------------------------------------------------------------------------------------
// Exchanges on the open port

static bool kv517_rs232_failed() {
    return GetRs232Err() != 0;
}

// Acknowledged command: 0, 230 (write failed) or 240 (anything but ACK, a time-out
// included).
static int kv517_send(const char* command, int count) {
    kv517_err = kv517_exchange_command(kv517_port, command, count, KV517_WAIT_BEFORE_COMMAND);
    return kv517_err;
}

static int kv517_send(const std::string& command) {
    return kv517_send(command.data(), static_cast<int>(command.size()));
}

// Request without acknowledgement; the reply, if any, is read afterwards.
static int kv517_write_data(const char* bytes, int count) {
    kv517_err = kv517_exchange_request(kv517_port, bytes, count, KV517_WAIT_BEFORE_REQUEST);
    return kv517_err;
}

static int kv517_write_data(const std::string& bytes) {
    return kv517_write_data(bytes.data(), static_cast<int>(bytes.size()));
}

// One reply line of at most `count` characters, the terminator consumed and not stored.
// The buffer must hold count + 1 bytes; it is cleared first, so that a short reply leaves
// zero bytes behind it and never characters of an earlier one.
static int kv517_read_data(char* buffer, int count, int terminator) {
    FillBytes(buffer, 0, count + 1, 0);
    ComRdTerm(kv517_port, buffer, count, terminator);
    kv517_err = kv517_rs232_failed() ? KV517_READ_FAILED : KV517_OK;
    return kv517_err;
}

// A query: the request, then its reply line.
static int kv517_query(const char* request, char* reply, int count) {
    if (kv517_write_data(request, static_cast<int>(std::strlen(request))) != KV517_OK)
        return kv517_err;
    return kv517_read_data(reply, count, KV517_CR);
}

// ---------------------------------------------------------------------------------------
// Decoding

// The decimal number at the start of `text` (leading blanks skipped). A text that does not
// begin with a number gives NaN: such a value is no reading, and zero would pass for one.
static double kv517_number(std::string_view text) {
    double value = 0.0;
    if (Scan(text, "%f", &value) != 1) return std::numeric_limits<double>::quiet_NaN();
    return value;
}

static double kv517_multiplier(int letter) {
    switch (letter) {
    case 'M': return 1e6;
    case 'k': return 1e3;
    case 'm': return 1e-3;
    case 'u':
    case 0xE6: return 1e-6;
    case 'n': return 1e-9;
    default: return 1.0;
    }
}

// Function code of a value frame's unit letters; false for a unit letter it does not know.
static bool kv517_function_code(std::string_view frame, int* code) {
    auto at = [&](int position) { return kv517_reply_byte(frame, position); };
    switch (at(7)) {
    case 'A': *code = at(10) == 'D' ? 12 : at(12) == '+' ? 10 : 11; return true;
    case 'V': *code = at(8) == 'A' ? 34 : at(10) == 'D' ? 22 : at(12) == '+' ? 20 : 21; return true;
    case 'C': *code = at(9) == 'A' ? 13 : 23; return true;
    case 'W': *code = at(8) == 'h' ? 64 : 44; return true;
    case 'v': *code = 54; return true;
    case 'O': *code = 74; return true;
    case 'c': *code = at(10) == 'L' ? 8 : 9; return true;
    case 'F': *code = 3; return true;
    case 'H': *code = 1; return true;
    default: return false;
    }
}

// Reads one value frame and decodes it into kv517_smeasure, kv517_dmeasure, kv517_coef and
// kv517_unit: 0, 303 (overload or blank display) or the read failure's code.
static int kv517_decode() {
    char buffer[KV517_FRAME_LENGTH + 1];
    if (kv517_read_data(buffer, KV517_FRAME_LENGTH, KV517_CR) != KV517_OK) return kv517_err;
    const std::string_view frame(buffer, KV517_FRAME_LENGTH);

    const int mark = kv517_reply_byte(frame, 1);
    if (mark == 'X' || mark == ' ') {
        std::strcpy(kv517_smeasure, " ");
        kv517_dmeasure = KV517_OVERLOAD_VALUE;
        kv517_err = KV517_OVERLOAD;
    } else {
        const std::string_view field(buffer, strnlen(buffer, 6));
        std::memcpy(kv517_smeasure, field.data(), field.size());
        kv517_smeasure[field.size()] = '\0';
        kv517_dmeasure = kv517_number(field);
        if (kv517_dmeasure == 0.0) kv517_dmeasure = 0.0; // -0.000 reads as plus zero
    }
    kv517_coef = kv517_multiplier(kv517_reply_byte(frame, 6));
    kv517_dmeasure *= kv517_coef;
    int code = 0;
    if (kv517_function_code(frame, &code)) kv517_unit = code;
    return kv517_err;
}

// Status query on the open port: fills the status fields; 0, 230 or 231.
static int kv517_read_status() {
    char reply[KV517_STATUS_LENGTH + 1];
    kv517_err = KV517_OK;
    if (kv517_query("35\r", reply, KV517_STATUS_LENGTH) != KV517_OK) return kv517_err;
    const Kv517Status status = kv517_decode_status(std::string_view(reply, KV517_STATUS_LENGTH));
    kv517_instrument = status.instrument;
    kv517_version = status.version;
    kv517_commut_hard = status.commut_hard;
    kv517_commut_soft = status.commut_soft;
    kv517_display1 = status.display1;
    kv517_display2 = status.display2;
    kv517_range1 = status.range1;
    kv517_range2 = status.range2;
    kv517_button = status.button;
    kv517_talk = status.talk;
    kv517_remote = status.remote;
    kv517_surv = status.surv;
    kv517_hold = status.hold;
    kv517_menu = status.menu;
    kv517_dataout = status.dataout;
    kv517_store = status.store;
    return kv517_err;
}

// Rate code of a rate reply; a reply these rules do not cover keeps the previous code.
static int kv517_rate_code(std::string_view reply, int previous) {
    const int c0 = kv517_reply_byte(reply, 0);
    const int c1 = kv517_reply_byte(reply, 1);
    if (c1 == '0') return c0 == '5' ? 3 : kv517_digit_value(c0);
    if (c0 == '0') return kv517_digit_value(c1) + 3;
    if (c1 == ':') return kv517_digit_value(c0) + 8;
    return previous;
}

// Rate and count queries on the open port: fill kv517_freq and kv517_prof; 0, 230 or 231.
static int kv517_read_param() {
    char reply[KV517_STATUS_LENGTH + 1];
    kv517_err = KV517_OK;
    if (kv517_query("32\r", reply, KV517_RATE_LENGTH) != KV517_OK) return kv517_err;
    kv517_freq = kv517_rate_code(std::string_view(reply, KV517_RATE_LENGTH), kv517_freq);
    kv517_err = KV517_OK;
    if (kv517_query("33\r", reply, KV517_COUNT_LENGTH) != KV517_OK) return kv517_err;
    kv517_prof = kv517_decode_count(std::string_view(reply, KV517_COUNT_LENGTH));
    return kv517_err;
}

// One record line of the memory dump into `line` (KV517_RECORD_LENGTH + 1 bytes, cleared
// first, so that a short line never keeps characters of the one before). The dump sends no
// command between its lines, so what a line leaves in the input queue is read next:
// - a line of the full length leaves its CR, which is consumed here so that it is not
//   taken for an empty record of its own;
// - a longer line is cut, and its next character begins the next record line (`carry`,
//   -1 when there is none).
static int kv517_read_record_line(char* line, int& carry) {
    FillBytes(line, 0, KV517_RECORD_LENGTH + 1, 0);
    int start = 0;
    if (carry >= 0) {
        line[start++] = static_cast<char>(carry);
        carry = -1;
    }
    const int wanted = KV517_RECORD_LENGTH - start;
    const int stored = ComRdTerm(kv517_port, line + start, wanted, KV517_CR);
    if (kv517_rs232_failed()) {
        kv517_err = KV517_READ_FAILED;
        return kv517_err;
    }
    if (stored == wanted) {
        const int next = ComRdByte(kv517_port);
        if (next >= 0 && next != KV517_CR) carry = next;
    }
    kv517_err = KV517_OK;
    return kv517_err;
}

// Memory dump: one record line per stored record into kv517_buff. Records beyond the
// buffer are still read, so that the line is left in step, but their values are dropped.
static int kv517_read_memory() {
    if (kv517_read_param() != KV517_OK) return kv517_err;
    if (kv517_write_data("44\r", 3) != KV517_OK) return kv517_err;
    Delay(KV517_WAIT_BEFORE_DUMP_LINES);
    int carry = -1;
    for (int record = 0; record < kv517_prof; ++record) {
        char line[KV517_RECORD_LENGTH + 1];
        if (kv517_read_record_line(line, carry) != KV517_OK) return kv517_err;
        const std::string_view text(line, KV517_RECORD_LENGTH);
        double value = kv517_number(text.substr(5));
        if (kv517_reply_byte(text, 11) == 'k') value *= 1000.0;
        if (record < KV517_BUFF_SIZE) kv517_buff[record] = value;
    }
    return kv517_err;
}

// ---------------------------------------------------------------------------------------
// Connection

extern "C" KV517_API int kv517_init(int port) {
    if (kv517_invalid_integer_range(port, KV517_FIRST_PORT, KV517_LAST_PORT, -1)) return kv517_err;

    OpenComConfig(port, "", KV517_BAUD_RATE, 0, 8, 1, KV517_QUEUE_SIZE, KV517_QUEUE_SIZE);
    if (const int status = GetRs232Err(); status != 0) {
        kv517_err = KV517_OPEN_FAILED_BASE + status;
        return kv517_err;
    }
    SetComTime(port, KV517_TIMEOUT_SECONDS);
    if (kv517_rs232_failed()) {
        // The port is not stored, so nothing could close it later: close it now.
        CloseCom(port);
        kv517_err = KV517_TIMEOUT_REFUSED;
        return kv517_err;
    }
    kv517_port = port;

    // From here on the port stays stored even when the dialogue fails, so that
    // kv517_close can still be called.
    if (kv517_send(">\r", 2) != KV517_OK) return kv517_err;
    return kv517_read_status();
}

extern "C" KV517_API int kv517_close(void) {
    kv517_err = KV517_OK;
    if (kv517_device_closed()) return kv517_err;
    if (kv517_send("?\r", 2) != KV517_OK) return kv517_err;

    // A queue that never drains, or whose length cannot be read, holds the close up for at
    // most the line's time-out.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(KV517_TIMEOUT_SECONDS);
    while (GetOutQLen(kv517_port) > 0 && std::chrono::steady_clock::now() < deadline)
        Delay(KV517_OUTPUT_QUEUE_POLL);

    CloseCom(kv517_port);
    if (kv517_rs232_failed()) {
        kv517_err = KV517_CLOSE_FAILED;
        return kv517_err;
    }
    kv517_port = 0;
    kv517_err = KV517_OK;
    return kv517_err;
}

// ---------------------------------------------------------------------------------------
// Configuration commands

static std::string kv517_command(const char* code, int decimal) {
    return code + std::to_string(decimal) + KV517_CR;
}

static std::string kv517_command(const char* code, const std::string& digits) {
    return code + digits + KV517_CR;
}

// The status query every configuration but the talker mode starts with, then the switch
// test: 301 unless the rotary switch is (or, for `resistance`, is not) at resistance.
static int kv517_check_switch(bool resistance) {
    if (kv517_read_status() != KV517_OK) return kv517_err;
    if ((kv517_commut_hard == KV517_RESISTANCE_POSITION) != resistance)
        kv517_err = KV517_SWITCH_POSITION;
    return kv517_err;
}

extern "C" KV517_API int kv517_voltage(int mode, int range, int second_display) {
    if (kv517_device_closed() || kv517_invalid_integer_range(mode, 0, 3, -1) ||
        kv517_invalid_integer_set(range, {1, 2, 8}, -2) ||
        kv517_invalid_integer_set(second_display, {0, 1, 4, 7, 8, 9, 10}, -3))
        return kv517_err;
    if (kv517_check_switch(false) != KV517_OK) return kv517_err;

    if (kv517_send("202\r", 4) != KV517_OK) return kv517_err;
    if (kv517_surv == 1 && kv517_commut_soft == 2) {
        kv517_err = KV517_MONITORING;
        return kv517_err;
    }
    if (kv517_send(kv517_command("21", mode)) != KV517_OK) return kv517_err;
    if (mode != 3 && kv517_send(kv517_command("22", range)) != KV517_OK) return kv517_err;
    // After the voltage function the second display is one offset digit (10 is ':').
    return kv517_send(kv517_command("23", std::string(1, kv517_offset_digit(second_display))));
}

extern "C" KV517_API int kv517_current(int mode, int range, int second_display) {
    if (kv517_device_closed() || kv517_invalid_integer_range(mode, 0, 3, -1) ||
        kv517_invalid_integer_set(range, {1, 2, 8}, -2) ||
        kv517_invalid_integer_set(second_display, {0, 1, 4, 5, 6, 7, 8}, -3))
        return kv517_err;
    if (kv517_check_switch(false) != KV517_OK) return kv517_err;

    if (kv517_send("201\r", 4) != KV517_OK) return kv517_err;
    if (kv517_surv == 1 && kv517_commut_soft == 1) {
        kv517_err = KV517_MONITORING;
        return kv517_err;
    }
    if (kv517_send(kv517_command("21", mode)) != KV517_OK) return kv517_err;
    if (mode != 3 && kv517_send(kv517_command("22", range)) != KV517_OK) return kv517_err;
    return kv517_send(kv517_command("23", second_display));
}

extern "C" KV517_API int kv517_power(int function, int second_display, int range, int option,
                                     int coefficient_flag, double coefficient) {
    if (kv517_device_closed() || kv517_invalid_integer_range(function, 3, 5, -1) ||
        kv517_invalid_integer_set(second_display, {0, 2, 3, 4, 7, 8}, -3) ||
        kv517_invalid_integer_set(range, {1, 2, 3, 8}, -2) ||
        kv517_invalid_integer_range(option, 0, 1, -4) ||
        kv517_invalid_integer_range(coefficient_flag, 0, 1, -5) ||
        kv517_invalid_real_range(coefficient, 0.0, 99999.0, -6))
        return kv517_err;
    // The second option needs the capacitance display, the coefficient the second option.
    if ((option == 1 && second_display != 3) || (coefficient_flag == 1 && option != 1)) {
        kv517_err = KV517_OPTIONS_CONFLICT;
        return kv517_err;
    }
    if (kv517_check_switch(false) != KV517_OK) return kv517_err;

    if (kv517_send(kv517_command("20", function)) != KV517_OK ||
        kv517_send(kv517_command("23", second_display)) != KV517_OK ||
        kv517_send(kv517_command("22", range)) != KV517_OK ||
        kv517_send(kv517_command("21", 4 * option + 4)) != KV517_OK)
        return kv517_err;
    if (coefficient_flag == 1)
        return kv517_send(kv517_command("49", kv517_coefficient_digits(coefficient)));
    return kv517_err;
}

extern "C" KV517_API int kv517_energy(int second_display, int range) {
    if (kv517_device_closed() || kv517_invalid_integer_set(second_display, {0, 4, 8}, -3) ||
        kv517_invalid_integer_set(range, {1, 2, 3, 8}, -2))
        return kv517_err;
    if (kv517_check_switch(false) != KV517_OK) return kv517_err;

    if (kv517_send("206\r", 4) != KV517_OK ||
        kv517_send(kv517_command("23", second_display)) != KV517_OK)
        return kv517_err;
    return kv517_send(kv517_command("22", range));
}

extern "C" KV517_API int kv517_resistance(int range, int mode) {
    if (kv517_device_closed() || kv517_invalid_integer_set(range, {1, 2, 8}, -2) ||
        kv517_invalid_integer_range(mode, 0, 1, -3))
        return kv517_err;
    if (kv517_check_switch(true) != KV517_OK) return kv517_err;

    if (kv517_send("207\r", 4) != KV517_OK ||
        kv517_send(kv517_command("21", std::string(1, kv517_offset_digit(4 + 8 * mode)))) !=
            KV517_OK)
        return kv517_err;
    if (mode == 0) return kv517_send(kv517_command("22", range));
    return kv517_err;
}

extern "C" KV517_API int kv517_timecos(int rate_code, double cos_phi) {
    if (kv517_device_closed() || kv517_invalid_integer_range(rate_code, 0, 13, -1) ||
        kv517_invalid_real_range(cos_phi, 0.7, 1.0, -2))
        return kv517_err;
    if (kv517_read_status() != KV517_OK) return kv517_err;

    if (kv517_send(kv517_command("40", std::string(1, kv517_offset_digit(rate_code)))) != KV517_OK)
        return kv517_err;
    return kv517_send(kv517_command("48", kv517_cosphi_digits(cos_phi)));
}

extern "C" KV517_API int kv517_talker(int on) {
    if (kv517_device_closed() || kv517_invalid_integer_range(on, 0, 1, -1)) return kv517_err;
    if (on == 1) return kv517_send("411\r", 4);
    // The ESC byte that interrupts the talker's output is not acknowledged.
    const char escape = KV517_ESC;
    if (kv517_write_data(&escape, 1) != KV517_OK) return kv517_err;
    return kv517_send("410\r", 4);
}

// The on/off switches that send nothing when the status already shows the wanted state.
static int kv517_switch_flag(const char* code, int on, const int& current) {
    if (kv517_device_closed() || kv517_invalid_integer_range(on, 0, 1, -1)) return kv517_err;
    if (kv517_read_status() != KV517_OK) return kv517_err;
    if (on == current) return kv517_err;
    return kv517_send(kv517_command(code, on));
}

extern "C" KV517_API int kv517_datalogstore(int on) {
    return kv517_switch_flag("42", on, kv517_store);
}

extern "C" KV517_API int kv517_surveillance(int on) {
    return kv517_switch_flag("46", on, kv517_surv);
}

extern "C" KV517_API int kv517_mem(int on) {
    return kv517_switch_flag("47", on, kv517_hold);
}

extern "C" KV517_API int kv517_lcd(int on) {
    if (kv517_device_closed() || kv517_invalid_integer_range(on, 0, 1, -1)) return kv517_err;
    if (kv517_read_status() != KV517_OK) return kv517_err;
    return kv517_send(kv517_command("37", on));
}

// ---------------------------------------------------------------------------------------
// Status, parameters and readings

// Main-display code: function and mode digit, with the power functions' digit 8 as 30.
static int kv517_main_display_code() {
    const int code = 10 * kv517_commut_soft + kv517_display1;
    return (code == 38 || code == 48 || code == 58) ? 30 : code;
}

// Second-display code from the second-display digit, numbered as the function codes.
static int kv517_second_display_code() {
    const int digit = kv517_display2;
    if (digit > 7) return digit + 2;
    if (digit >= 4) return digit + 16;
    if (digit == 2) return 30;
    return digit;
}

extern "C" KV517_API int kv517_status(int* instrument, double* version, int* switch_position,
                                      int* selected_function, int* main_display_code,
                                      int* second_display_code, int* button) {
    if (kv517_device_closed()) return kv517_err;
    if (kv517_read_status() != KV517_OK) return kv517_err;
    // A null output is one the caller does not want.
    if (instrument) *instrument = kv517_instrument;
    if (version) *version = kv517_version;
    if (switch_position) *switch_position = kv517_commut_hard;
    if (selected_function) *selected_function = kv517_commut_soft;
    if (main_display_code) *main_display_code = kv517_main_display_code();
    if (second_display_code) *second_display_code = kv517_second_display_code();
    if (button) *button = kv517_button;
    return kv517_err;
}

extern "C" KV517_API int kv517_param(int* rate_code, int* record_count) {
    if (kv517_device_closed()) return kv517_err;
    if (kv517_read_param() != KV517_OK) return kv517_err;
    if (rate_code) *rate_code = kv517_freq;
    if (record_count) *record_count = kv517_prof;
    return kv517_err;
}

extern "C" KV517_API int kv517_data(int mode, int record, double* value, int* function_code) {
    if (kv517_device_closed() || kv517_invalid_integer_range(mode, 0, 7, -1) ||
        kv517_invalid_integer_range(record, 1, KV517_LAST_RECORD, -1))
        return kv517_err;
    if (kv517_read_status() != KV517_OK) return kv517_err;

    if (mode == 7) return kv517_read_memory();

    std::string request;
    if (mode <= 3)
        request = kv517_command("38", mode);
    else if (mode == 4)
        request = "30\r";
    else if (mode == 5)
        request = "31\r";
    else
        request = kv517_command("43", kv517_record_digits(record));
    if (kv517_write_data(request) != KV517_OK) return kv517_err;
    if (kv517_decode() != KV517_OK) return kv517_err;

    if (value) *value = kv517_dmeasure;
    if (function_code) *function_code = kv517_unit;
    return kv517_err;
}
