// The application's kv517 driver module and the overload substitutes.
#include "kv517.h"

#include "basics.h"
#include "fenetre.h"
#include "fmt.h"
#include "kavlor.h"
#include "kv517_exchange.h"
#include "kv517_wire.h"
#include "progression.h"
#include "rs232.h"
#include "ui.h"
#include "utility.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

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

char kv517_smeasure[20] = "";
char kv517_umeasure[20] = "";
double kv517_dmeasure = 0.0;
int kv517_unit = 0;

namespace {

constexpr double kExchangeWait = 0.05; // before every command and request
constexpr double kOpeningWait = 0.1;   // after the two CR bytes at opening
constexpr double kTimeout = 1.0;       // of every read and write
constexpr double kDumpWait = 0.2;      // after the dump command, before the first record

// Where the value field starts in a record line of the memory dump.
constexpr int kDebutValeur = 5;

// Sends one command built by Fmt from `format` and its values, as an acknowledged command.
template <typename... Values>
int SendFormatted(int port, const char* format, const Values&... values) {
    char command[32] = "";
    Fmt(command, format, values...);
    return kv517_send(port, command, static_cast<int>(std::strlen(command)));
}

// True when the text reads as one decimal number from end to end (leading blanks allowed):
// an optional sign, digits with at most one decimal point. The number goes to `value`.
bool ReadDecimal(std::string_view text, double& value) {
    size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return false;
    text.remove_prefix(start);
    bool negative = text.front() == '-';
    if (negative || text.front() == '+') text.remove_prefix(1);
    int digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    if (digits == 0 || points > 1) return false;
    double magnitude = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

// True for the rate reply of one of the instrument's fourteen recording rates, 0.5 s ("00") to
// 5 min ("5:").
bool RateReplyKnown(int c0, int c1) {
    static constexpr const char* kRateReplies[] = {"00", "10", "20", "50", "01", "02", "03",
                                                   "04", "05", "1:", "2:", "3:", "4:", "5:"};
    for (const char* reply : kRateReplies) {
        if (c0 == reply[0] && c1 == reply[1]) return true;
    }
    return false;
}

// Index of the first '.' among the first five characters of kv517_smeasure, or -1.
int PointPosition() {
    return FindPattern(kv517_smeasure, 0, 5, ".", 0, 0);
}

// Writes a substitute into kv517_smeasure; a 305 on a signed row negates the value and
// puts '-' at `signAt` of the text.
double Substitute(double value, const char* format, bool isSigned, int code, int signAt = 0) {
    Fmt(kv517_smeasure, format, value);
    if (code == 305 && isSigned) {
        value = -value;
        kv517_smeasure[signAt] = '-';
    }
    return value;
}

// A function the setup dialog never offers.
double NoSubstitute() {
    Fmt(kv517_smeasure, "%s< 00.00");
    return 0.0;
}

// One record line of the memory dump. The buffer is cleared for each line, so that a shorter
// line never shows a flag or digits of the line before it. No command goes out between the
// lines, so what a line leaves in the input queue is read next: a line of the full length
// leaves its CR, consumed here so that the next line starts in step; a longer line is cut and
// its next character, `report`, begins the next record line (-1 when there is none).
int LireEnregistrement(int port, char (&ligne)[KV517_RECORD_LENGTH + 1], int& report) {
    std::memset(ligne, 0, sizeof ligne);
    if (report >= 0) {
        ligne[0] = static_cast<char>(report);
        report = -1;
        if (ligne[0] == KV517_NAK) return kv517_err = 306;
        ComRdTerm(port, ligne + 1, KV517_RECORD_LENGTH - 1, KV517_CR);
        if (GetRs232Err() != 0) return kv517_err = KV517_READ_FAILED;
    } else if (kv517_read_data(port, ligne, KV517_RECORD_LENGTH, KV517_CR) != 0) {
        return kv517_err;
    }
    if (strnlen(ligne, sizeof ligne) == KV517_RECORD_LENGTH) {
        const int suivant = ComRdByte(port);
        if (suivant >= 0 && suivant != KV517_CR) report = suivant;
    }
    return kv517_err = KV517_OK;
}

// The memory dump: every stored record of the instrument on `port` becomes reading i of CH1's
// main display (point[0]) and a line of the data table, under the progress popup.
int DechargerMemoire(int port) {
    if (kv517_param(port, nullptr, nullptr) != 0) return kv517_err;
    Acq.intervalle_lecture = kv517_freq;
    if (maj_connexion() != 0 || !point[0]) return kv517_err = KV517_READ_FAILED;
    // The count comes off the line: whatever it says, no more readings than the arrays and
    // the table hold.
    const int annonces = std::clamp(kv517_prof, 0, static_cast<int>(NB_POINTS));
    Acq.nb_mesures = annonces;
    const std::string date_du_jour = DateStr();

    if (kv517_write_data(port, "44\r", 3) != 0) {
        Acq.nb_mesures = 0;
        return kv517_err;
    }
    Delay(kDumpWait);

    const double periode = kv517_freq == 0 ? 0.5 : kv517_freq;
    const int progression = Fen_princ[PANEL_PROGRESSION];
    const int donnees = Info[0].panel;
    char precedente[7] = " 00.00";
    int report = -1;
    int affiche = 0;
    for (int i = 0; i < annonces; ++i) {
        const int pourcentage = (100 * i + 100) / annonces;
        if (pourcentage > affiche) {
            char texte[16];
            Fmt(texte, "%i %%", pourcentage);
            SetCtrlVal(progression, PROGRESSION_VALEUR, pourcentage);
            SetCtrlVal(progression, PROGRESSION_TEXTE, texte);
            ProcessDrawEvents();
            affiche = pourcentage;
        }

        char enregistrement[KV517_RECORD_LENGTH + 1];
        if (LireEnregistrement(port, enregistrement, report) != 0) {
            Acq.nb_mesures = i; // the readings received, each with its table line
            return kv517_err;
        }
        std::memcpy(kv517_smeasure, enregistrement + kDebutValeur, 6);
        kv517_smeasure[6] = '\0';
        const char marque = enregistrement[kDebutValeur + 5];
        if (marque == ' ' || marque == '\0') { // blank, or a line too short to hold a value
            std::memcpy(kv517_smeasure, precedente, 7);
        } else if (marque == 'X') {
            max_gamme1(0, kv517_smeasure[0] == '-' ? 305 : KV517_OVERLOAD);
            kv517_smeasure[6] = '\0';
        }
        Scan(kv517_smeasure, "%s>%f", &point[0][i]);
        std::memcpy(precedente, kv517_smeasure, 7);
        if (enregistrement[15] == '>' || enregistrement[18] == '>') {
            kv517_smeasure[6] = '>';
            kv517_smeasure[7] = '\0';
        }

        const double ecoule = i * periode;
        const int h = static_cast<int>(ecoule / 3600);
        const int m = static_cast<int>((ecoule - 3600.0 * h) / 60);
        const int s = static_cast<int>(ecoule - 3600.0 * h - 60.0 * m);
        char ligne[64];
        Fmt(ligne, "%i[w5] %s %i[w2p0]:%i[w2p0]:%i[w2p0] %s[w7]", i + 1, date_du_jour.c_str(), h, m,
            s, kv517_smeasure);
        if (langue != 1) { // day before month
            std::swap(ligne[6], ligne[9]);
            std::swap(ligne[7], ligne[10]);
        }
        InsertListItem(donnees, DONNEES_LISTE, VAL_APPEND, ligne, i);
        SetCtrlIndex(donnees, DONNEES_LISTE, i);
    }
    return kv517_err = KV517_OK;
}

} // namespace

int kv517_send(int port, const char* command, int count) {
    return kv517_err = kv517_exchange_command(port, command, count, kExchangeWait);
}

int kv517_write_data(int port, const char* bytes, int count) {
    return kv517_err = kv517_exchange_request(port, bytes, count, kExchangeWait);
}

int kv517_read_data(int port, char* buffer, int count, int terminator) {
    if (count < 1) return kv517_err = KV517_READ_FAILED;
    // The first character alone, to tell a NAK; then the rest of the line behind it.
    ComRdTerm(port, buffer, 1, terminator);
    if (GetRs232Err() != 0) return kv517_err = KV517_READ_FAILED;
    if (buffer[0] == KV517_NAK) return kv517_err = 306;
    ComRdTerm(port, buffer + 1, count - 1, terminator);
    if (GetRs232Err() != 0) return kv517_err = KV517_READ_FAILED;
    return kv517_err = KV517_OK;
}

int kv517_init(int port) {
    kv517_err = 0;
    int opened = OpenComConfig(port, "", 1200, 0, 8, 1, 1000, 512);
    if (opened < 0) return opened;
    SetComTime(port, kTimeout);
    ComWrtByte(port, KV517_CR);
    ComWrtByte(port, KV517_CR);
    Delay(kOpeningWait);
    if (kv517_send(port, ">\r", 2) != 0) {
        CloseCom(port);
        return kv517_err;
    }
    int status = kv517_status(port);
    return status == -1 ? 0 : status;
}

int kv517_voltage(int port, int mode, int range, int selection) {
    if (kv517_commut_hard == KV517_RESISTANCE_POSITION) return kv517_err = KV517_SWITCH_POSITION;
    if (kv517_send(port, "202\r", 4) != 0) return kv517_err;
    if (kv517_surv == 1 && kv517_commut_soft == 2) return kv517_err = KV517_MONITORING;
    if (SendFormatted(port, "%s<21%i\r", mode) != 0) return kv517_err;
    if (mode != 3 && SendFormatted(port, "%s<22%i\r", range) != 0) return kv517_err;
    return SendFormatted(port, "%s<23%c\r", kv517_offset_digit(selection));
}

int kv517_current(int port, int mode, int range, int selection) {
    if (kv517_commut_hard == KV517_RESISTANCE_POSITION) return kv517_err = KV517_SWITCH_POSITION;
    if (kv517_send(port, "201\r", 4) != 0) return kv517_err;
    if (kv517_surv == 1 && kv517_commut_soft == 1) return kv517_err = KV517_MONITORING;
    if (SendFormatted(port, "%s<21%i\r", mode) != 0) return kv517_err;
    if (mode != 3 && SendFormatted(port, "%s<22%i\r", range) != 0) return kv517_err;
    return SendFormatted(port, "%s<23%i\r", selection);
}

int kv517_power(int port, int function, int selection, int range, int option, int coefficientFlag,
                double coefficient) {
    if (kv517_commut_hard == KV517_RESISTANCE_POSITION) return kv517_err = KV517_SWITCH_POSITION;
    if (SendFormatted(port, "%s<20%i\r", function) != 0) return kv517_err;
    if (SendFormatted(port, "%s<23%i\r", selection) != 0) return kv517_err;
    if (SendFormatted(port, "%s<22%i\r", range) != 0) return kv517_err;
    if (SendFormatted(port, "%s<21%i\r", 4 * option + 4) != 0) return kv517_err;
    if (coefficientFlag == 1)
        return SendFormatted(port, "%s<49%s\r", kv517_coefficient_digits(coefficient));
    return kv517_err;
}

int kv517_energy(int port, int selection, int range) {
    if (kv517_commut_hard == KV517_RESISTANCE_POSITION) return kv517_err = KV517_SWITCH_POSITION;
    if (kv517_send(port, "206\r", 4) != 0) return kv517_err;
    if (SendFormatted(port, "%s<23%i\r", selection) != 0) return kv517_err;
    return SendFormatted(port, "%s<22%i\r", range);
}

int kv517_resistance(int port, int range, int mode) {
    if (kv517_commut_hard != KV517_RESISTANCE_POSITION) return kv517_err = KV517_SWITCH_POSITION;
    if (kv517_send(port, "207\r", 4) != 0) return kv517_err;
    if (SendFormatted(port, "%s<21%c\r", kv517_offset_digit(4 + 8 * mode)) != 0) return kv517_err;
    if (mode == 0) return SendFormatted(port, "%s<22%i\r", range);
    return kv517_err;
}

int kv517_status(int port) {
    // One byte more than the longest reply, so the buffer always ends in a zero byte.
    char buffer[KV517_STATUS_LENGTH + 1] = {};
    kv517_err = 0;
    if (kv517_write_data(port, "35\r", 3) != 0) return kv517_err;
    if (kv517_read_data(port, buffer, KV517_STATUS_LENGTH, KV517_CR) != 0) return kv517_err;
    Kv517Status s = kv517_decode_status(std::string_view(buffer, KV517_STATUS_LENGTH));
    kv517_instrument = s.instrument;
    kv517_version = s.version;
    kv517_commut_hard = s.commut_hard;
    kv517_commut_soft = s.commut_soft;
    kv517_display1 = s.display1;
    kv517_display2 = s.display2;
    kv517_range1 = s.range1;
    kv517_range2 = s.range2;
    kv517_button = s.button;
    kv517_talk = s.talk;
    kv517_remote = s.remote;
    kv517_surv = s.surv;
    kv517_hold = s.hold;
    kv517_menu = s.menu;
    kv517_dataout = s.dataout;
    kv517_store = s.store;
    return kv517_display1 == 8 ? -1 : 0;
}

int kv517_param(int port, int* rate, int* count) {
    char buffer[KV517_STATUS_LENGTH + 1] = {};
    kv517_err = 0;
    if (kv517_write_data(port, "32\r", 3) != 0) return kv517_err;
    if (kv517_read_data(port, buffer, KV517_RATE_LENGTH, KV517_CR) != 0) return kv517_err;
    int c0 = kv517_reply_byte(buffer, 0), c1 = kv517_reply_byte(buffer, 1);
    // A reply outside the instrument's rate table is garbled: taken as it stands, it would
    // become a reading interval that no recording file can hold.
    if (!RateReplyKnown(c0, c1)) return kv517_err = KV517_READ_FAILED;
    if (c1 == '0' || c0 == '0')
        kv517_freq = 10 * kv517_digit_value(c1) + kv517_digit_value(c0);
    else
        kv517_freq = 60 * kv517_digit_value(c0);

    kv517_err = 0;
    if (kv517_write_data(port, "33\r", 3) != 0) return kv517_err;
    if (kv517_read_data(port, buffer, KV517_COUNT_LENGTH, KV517_CR) != 0) return kv517_err;
    kv517_prof = kv517_decode_count(std::string_view(buffer, KV517_STATUS_LENGTH));
    if (rate) *rate = kv517_freq;
    if (count) *count = kv517_prof;
    return 0;
}

int kv517_decode(int port) {
    char frame[KV517_FRAME_LENGTH + 1] = {};
    if (kv517_read_data(port, frame, KV517_FRAME_LENGTH, KV517_CR) != 0) return kv517_err;
    if (frame[1] == 'X' && frame[2] != 'X') frame[1] = '0';
    std::memcpy(kv517_smeasure, frame, 6);
    kv517_smeasure[6] = '\0';
    std::memcpy(kv517_umeasure, frame + 6, 8);
    kv517_umeasure[8] = '\0';

    if (frame[5] == 'X') {
        kv517_err = frame[0] == '-' ? 305 : KV517_OVERLOAD;
    } else {
        double value = 0.0;
        std::string_view field(frame, strnlen(frame, 6));
        if (frame[5] == ' ' || !ReadDecimal(field, value)) {
            kv517_err = KV517_MONITORING;
            kv517_dmeasure = 0.0;
            Fmt(kv517_smeasure, "%s< 00.00");
            return kv517_err;
        }
        kv517_dmeasure = value;
        if (frame[6] == 'm') {
            // Only the top is held, at the instrument's 99900; a negative reading is kept
            // whole, its text widening past six characters where it must.
            kv517_dmeasure = 1000.0 * value;
            if (!(kv517_dmeasure <= 99900.0)) kv517_dmeasure = 99900.0;
            Fmt(kv517_smeasure, "%s<%f[w6p0]", kv517_dmeasure);
        }
    }
    if (frame[10] == 'L')
        kv517_unit = 8;
    else if (frame[10] == 'C')
        kv517_unit = 9;
    else if (frame[10] == '>' || frame[13] == '>')
        kv517_unit = 99;
    else
        kv517_unit = 0;
    return kv517_err;
}

int kv517_data(int port, int type, int record, double* value, int* code) {
    if (type >= 0 && type <= 5) {
        kv517_decode(port);
        if (value) *value = kv517_dmeasure;
        if (code) *code = kv517_unit;
        return kv517_err;
    }
    if (type == 6) {
        // The reply is read into the buffer of the request, which is not cleared first.
        char buffer[KV517_FRAME_LENGTH + 1] = {};
        Fmt(buffer, "%s<43%s\r", kv517_record_digits(record));
        if (kv517_write_data(port, buffer, 6) != 0) return kv517_err;
        if (kv517_read_data(port, buffer, KV517_FRAME_LENGTH, KV517_CR) != 0) return kv517_err;
        int function = -1;
        switch (buffer[7]) {
        case 'A': function = buffer[12] == '+' ? 0 : buffer[10] == 'D' ? 2 : 1; break;
        case 'C': function = buffer[9] == 'V' ? 7 : 3; break;
        case 'V':
            function = buffer[12] == '+' ? 4 : buffer[10] == 'D' ? 6 : buffer[8] == 'A' ? 8 : 5;
            break;
        case 'W': function = buffer[8] == 'h' ? 11 : 9; break;
        case 'v': function = 10; break;
        case 'O': function = 12; break;
        }
        if (function >= 0 && code) *code = function;
        if (value) *value = 0.0;
        return 0;
    }
    if (type == 7) return DechargerMemoire(port);
    return kv517_err;
}

int kv517_close(int port) {
    kv517_err = 0;
    if (kv517_send(port, "?\r", 2) != 0) return kv517_err;
    // The output queue may never drain (a line held up, a failing query): wait one time-out.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kTimeout);
    while (GetOutQLen(port) > 0 && std::chrono::steady_clock::now() < deadline)
        Delay(0.01);
    CloseCom(port);
    return kv517_err = GetRs232Err() != 0 ? KV517_CLOSE_FAILED : KV517_OK;
}

double max_gamme1(int channel, int code) {
    if (channel < 0 || channel >= NB_VOIES) return NoSubstitute();
    int p = PointPosition();
    switch (Mesure[channel].fonction1) {
    case 0:
    case 1:
    case 2: // A
        if (p == -1) return Substitute(3000, "%s<%f[w6p0]", true, code);
        if (p == 4) return Substitute(300, "%s<%f[w6p1]", true, code);
        return Substitute(30, "%s<%f[w6p2]", true, code);
    case 3:
    case 7: // crest factor
        return Substitute(99.99, "%s<%f[w6p2]", false, code);
    case 4:
    case 5:
    case 6: // V
        if (p == -1) return Substitute(1000, "%s<%f[w6p0]", true, code);
        return Substitute(600, "%s<%f[w6p1]", true, code);
    case 8:
    case 9:
    case 10:
    case 11: // kVA, kW, kvar, kWh
        if (p == -1) return Substitute(2000, "%s<%f[w6p0]", false, code);
        if (p == 4) return Substitute(200, "%s<%f[w6p1]", false, code);
        if (p == 3) return Substitute(20, "%s<%f[w6p2]", false, code);
        return Substitute(2, "%s<%f[w6p3]", false, code);
    case 12: // Ohm
        if (p == -1) {
            Fmt(kv517_smeasure, "%s< 02000");
            return 2000;
        }
        return Substitute(200, "%s<%f[w6p1]", false, code);
    default: return NoSubstitute();
    }
}

double max_gamme2(int channel, int code) {
    if (channel < 0 || channel >= NB_VOIES) return NoSubstitute();
    int p = PointPosition();
    switch (Mesure[channel].fonction2) {
    case 1: // Hz
        if (p == -1) return Substitute(2000, "%s<%f[w6p0]", false, code);
        return Substitute(200, "%s<%f[w6p1]", false, code);
    case 2: // cos phi
        return Substitute(1.0, "%s<%f[w6p2]", true, code);
    case 3: // µF
        if (kv517_umeasure[0] == 'm') {
            if (p == 3) return Substitute(99900, "%s<%f[w6p0]", true, code);
            return Substitute(9990, "%s<%f[w6p0]", true, code, 1);
        }
        if (p == 4) return Substitute(999, "%s<%f[w6p1]", true, code);
        return Substitute(99.9, "%s<%f[w6p2]", true, code);
    case 4:
    case 6: // V AC+DC, V DC
        if (p == 4) return Substitute(600, "%s<%f[w6p1]", true, code);
        return Substitute(1000, "%s<%f[w6p0]", true, code);
    case 5: // V AC
        if (p == 4) return Substitute(400, "%s<%f[w6p1]", false, code);
        return Substitute(750, "%s<%f[w6p0]", false, code);
    case 8:
    case 10: // A AC+DC, A DC
        if (p == -1) return Substitute(3000, "%s<%f[w6p0]", true, code);
        if (p == 4) return Substitute(300, "%s<%f[w6p1]", true, code);
        return Substitute(30, "%s<%f[w6p2]", true, code);
    case 9: // A AC
        if (p == -1) return Substitute(2000, "%s<%f[w6p0]", false, code);
        if (p == 4) return Substitute(200, "%s<%f[w6p1]", false, code);
        return Substitute(20, "%s<%f[w6p2]", false, code);
    default: return NoSubstitute();
    }
}
