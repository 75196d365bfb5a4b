#include "fmt.h"

#include "fmt_file.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

using fmt_detail::Output;
using fmt_detail::Value;

namespace {

// Larger widths, positions and precisions are taken as this (a guard against a runaway '*').
constexpr int kModifierLimit = 1'000'000;
constexpr int kPrecisionLimit = 400;

// Bytes of the UTF-8 character that starts at text[pos]; an invalid byte is one character.
std::size_t CharLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xF0) == 0xE0)
        length = 3;
    else if ((lead & 0xF8) == 0xF0)
        length = 4;
    if (pos + length > text.size()) return 1;
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[pos + k]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

// Byte offset of character `index` of text (text.size() when it has fewer characters).
std::size_t ByteOffset(std::string_view text, long long index) {
    std::size_t pos = 0;
    for (long long k = 0; k < index && pos < text.size(); ++k)
        pos += CharLength(text, pos);
    return pos;
}

// The text of `out` from byte `from` on, cut or padded with blanks on the right to exactly
// `width` characters.
void FitTail(std::string& out, std::size_t from, int width) {
    const std::string_view tail = std::string_view(out).substr(from);
    const std::size_t cut = ByteOffset(tail, width);
    const int length = Utf8Length(tail.substr(0, cut));
    out.resize(from + cut);
    if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
}

void AppendCodePoint(std::string& out, long long code) {
    if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return;
    const auto c = static_cast<std::uint32_t>(code);
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

struct Modifiers {
    int start = -1;      // i
    int width = -1;      // w
    int precision = -1;  // p
    int exponent = -1;   // e
    int terminator = -1; // t
    bool keepBlanks = false;
};

// The arguments of one call, taken in order: numbers for '*' and the values themselves.
class Arguments {
  public:
    explicit Arguments(std::span<const Value> values) : values_(values) {}
    explicit Arguments(std::span<const Output> outputs) : outputs_(outputs), scanning_(true) {}

    // The number for a '*'; false when the next argument is not one.
    bool NextNumber(long long& number) {
        if (!scanning_) {
            if (next_ >= values_.size() || values_[next_].kind != Value::Kind::Integer) {
                return false;
            }
            number = values_[next_++].integer;
            return true;
        }
        if (next_ >= outputs_.size() || outputs_[next_].kind != Output::Kind::Number) {
            return false;
        }
        number = outputs_[next_++].number;
        return true;
    }
    const Value* NextValue() { return next_ < values_.size() ? &values_[next_++] : nullptr; }
    const Output* NextOutput() { return next_ < outputs_.size() ? &outputs_[next_++] : nullptr; }

  private:
    std::span<const Value> values_;
    std::span<const Output> outputs_;
    bool scanning_ = false;
    std::size_t next_ = 0;
};

enum class Parse { Ok, BadFormat, BadArgument };

// Parses "[...]" at format[pos] when present, advancing pos past it.
Parse ParseModifiers(std::string_view format, std::size_t& pos, Arguments& args, Modifiers& m) {
    if (pos >= format.size() || format[pos] != '[') return Parse::Ok;
    ++pos;
    while (pos < format.size() && format[pos] != ']') {
        const char letter = format[pos++];
        if (letter == 'y') {
            m.keepBlanks = true;
            continue;
        }
        int* field = nullptr;
        switch (letter) {
        case 'i': field = &m.start; break;
        case 'w': field = &m.width; break;
        case 'p': field = &m.precision; break;
        case 'e': field = &m.exponent; break;
        case 't': field = &m.terminator; break;
        default: return Parse::BadFormat;
        }
        long long number = 0;
        if (pos < format.size() && format[pos] == '*' && (letter == 'i' || letter == 'w')) {
            ++pos;
            if (!args.NextNumber(number)) return Parse::BadArgument;
        } else {
            const std::size_t first = pos;
            while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
                number = std::min<long long>(number * 10 + (format[pos] - '0'), kModifierLimit);
                ++pos;
            }
            if (pos == first) return Parse::BadFormat;
        }
        *field = static_cast<int>(std::clamp<long long>(number, 0, kModifierLimit));
    }
    if (pos >= format.size()) return Parse::BadFormat;
    ++pos; // ']'
    return Parse::Ok;
}

// The leading "%s<" (Fmt, FmtFile) or "%s>" (Scan, ScanFile) that names the target or source
// itself, parsed once for the four services. `wanted` is the caller's direction: the other one
// is a malformed format, and so are modifiers where the caller takes none (`m` null: a file).
// Leaves pos after it, at 0 when the format has none.
Parse ParseDirection(std::string_view format, char wanted, std::size_t& pos, Arguments& args,
                     Modifiers* m) {
    pos = 0;
    if (format.substr(0, 2) != "%s") return Parse::Ok;
    std::size_t end = 2;
    if (end < format.size() && format[end] == '[') {
        const std::size_t close = format.find(']', end);
        if (close == std::string_view::npos) return Parse::Ok;
        end = close + 1;
    }
    if (end >= format.size() || (format[end] != '<' && format[end] != '>')) return Parse::Ok;
    if (format[end] != wanted) return Parse::BadFormat;
    if (!m) {
        if (end != 2) return Parse::BadFormat;
        pos = end + 1;
        return Parse::Ok;
    }
    pos = 2;
    const Parse parsed = ParseModifiers(format, pos, args, *m);
    ++pos; // '<' or '>'
    return parsed;
}

bool IsConversion(char c) {
    return c == 'i' || c == 'x' || c == 'f' || c == 'c' || c == 's';
}

int ErrorCode(Parse parse) {
    return parse == Parse::BadFormat ? kFmtBadFormat : kFmtBadArgument;
}

// ---------------------------------------------------------------------------------------------
// Writing

// Blanks ahead of a text of `length` characters to right-justify it in the width.
void AppendJustification(std::string& out, int length, const Modifiers& m) {
    if (m.width > length) out.append(static_cast<std::size_t>(m.width - length), ' ');
}

void AppendInteger(std::string& out, long long value, bool hex, const Modifiers& m) {
    char digits[32];
    bool negative = false;
    std::to_chars_result done{};
    if (hex) {
        // A negative int is written as its 32-bit two's complement.
        const unsigned long long bits = value < 0 && value >= INT_MIN
                                            ? static_cast<std::uint32_t>(value)
                                            : static_cast<unsigned long long>(value);
        done = std::to_chars(digits, digits + sizeof digits, bits, 16);
        std::transform(digits, done.ptr, digits, [](char c) {
            return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
        });
    } else {
        negative = value < 0;
        const unsigned long long magnitude = negative
                                                 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
        done = std::to_chars(digits, digits + sizeof digits, magnitude);
    }
    const std::string_view number(digits, static_cast<std::size_t>(done.ptr - digits));
    // Digits and sign are ASCII: one character each.
    const int length = static_cast<int>(number.size()) + (negative ? 1 : 0);
    const bool zeros = m.precision >= 0 && m.width > length;
    if (!zeros) AppendJustification(out, length, m);
    if (negative) out.push_back('-');
    if (zeros) out.append(static_cast<std::size_t>(m.width - length), '0');
    out.append(number);
}

void AppendReal(std::string& out, double value, const Modifiers& m) {
    const int precision = std::min(m.precision, kPrecisionLimit);
    // Room for the longest fixed text: 309 integer digits and the largest precision.
    char text[360 + kPrecisionLimit];
    char* const last = text + sizeof text;
    std::to_chars_result done{};
    if (!std::isfinite(value)) {
        done = std::to_chars(text, last, value);
    } else if (m.exponent >= 0) {
        done = std::to_chars(text, last, value, std::chars_format::scientific,
                             precision >= 0 ? precision : 6);
    } else if (precision >= 0) {
        done = std::to_chars(text, last, value, std::chars_format::fixed, precision);
    } else {
        // Without a precision: the shortest digits that read back as the same double.
        done = std::to_chars(text, last, value, std::chars_format::fixed);
    }
    std::string_view written(text, static_cast<std::size_t>(done.ptr - text));
    if (!std::isfinite(value) || m.exponent < 0) {
        AppendJustification(out, static_cast<int>(written.size()), m);
        out.append(written);
        return;
    }
    // "1.235e+03" with e1 becomes "1.235e+3": the exponent's digits, at least e of them.
    const std::size_t e = written.find('e');
    std::string_view digits = written.substr(e + 2);
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
    const std::size_t wanted = static_cast<std::size_t>(std::max(m.exponent, 1));
    const std::size_t zeros = wanted > digits.size() ? wanted - digits.size() : 0;
    AppendJustification(out, static_cast<int>(e + 2 + zeros + digits.size()), m);
    out.append(written.substr(0, e + 2));
    out.append(zeros, '0');
    out.append(digits);
}

void AppendText(std::string& out, std::string_view text, const Modifiers& m) {
    if (m.start > 0) text.remove_prefix(ByteOffset(text, m.start));
    if (m.terminator >= 0) {
        std::string stop;
        AppendCodePoint(stop, m.terminator);
        if (m.terminator == 0) stop.assign(1, '\0');
        const std::size_t at = text.find(stop);
        if (at != std::string_view::npos) text = text.substr(0, at);
    }
    const std::size_t from = out.size();
    out.append(text);
    if (m.width >= 0) FitTail(out, from, m.width);
}

// Formats the format from pos on; returns the number of values written or an error code.
int FormatBody(std::string_view format, std::size_t pos, Arguments& args, std::string& out) {
    int count = 0;
    while (pos < format.size()) {
        const char c = format[pos++];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        if (pos >= format.size()) return kFmtBadFormat;
        const char conversion = format[pos++];
        if (conversion == '%' || conversion == '<' || conversion == '>') {
            out.push_back(conversion);
            continue;
        }
        if (!IsConversion(conversion)) return kFmtBadFormat;
        Modifiers m;
        const Parse parsed = ParseModifiers(format, pos, args, m);
        if (parsed != Parse::Ok) return ErrorCode(parsed);
        const Value* value = args.NextValue();
        if (!value) return kFmtBadArgument;
        switch (conversion) {
        case 'i':
        case 'x':
            if (value->kind != Value::Kind::Integer) return kFmtBadArgument;
            AppendInteger(out, value->integer, conversion == 'x', m);
            break;
        case 'f':
            if (value->kind == Value::Kind::Text) return kFmtBadArgument;
            AppendReal(out,
                       value->kind == Value::Kind::Real ? value->real
                                                        : static_cast<double>(value->integer),
                       m);
            break;
        case 'c': {
            if (value->kind != Value::Kind::Integer) return kFmtBadArgument;
            std::string character;
            AppendCodePoint(character, value->integer);
            AppendJustification(out, Utf8Length(character), m);
            out.append(character);
            break;
        }
        case 's':
            if (value->kind != Value::Kind::Text) return kFmtBadArgument;
            AppendText(out, value->text, m);
            break;
        }
        ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Reading

// Characters to scan, with CR LF read as one line feed. Peek looks up to a few places ahead.
class Source {
  public:
    virtual ~Source() = default;
    virtual int Peek(std::size_t ahead = 0) = 0; // -1 at the end
    virtual void Skip() = 0;
};

class StringSource : public Source {
  public:
    explicit StringSource(std::string_view text) : text_(text) {}
    int Peek(std::size_t ahead) override {
        std::size_t pos = pos_;
        for (std::size_t k = 0; k < ahead && pos < text_.size(); ++k)
            pos += Step(pos);
        return pos < text_.size() ? (Step(pos) == 2 ? '\n' : static_cast<unsigned char>(text_[pos]))
                                  : -1;
    }
    void Skip() override {
        if (pos_ < text_.size()) pos_ += Step(pos_);
    }

  private:
    std::size_t Step(std::size_t pos) const {
        return text_[pos] == '\r' && pos + 1 < text_.size() && text_[pos + 1] == '\n' ? 2 : 1;
    }
    std::string_view text_;
    std::size_t pos_ = 0;
};

class FileSource : public Source {
  public:
    explicit FileSource(TextFile& file) : file_(file) {}
    int Peek(std::size_t ahead) override { return file_.Peek(ahead); }
    void Skip() override { file_.Get(); }

  private:
    TextFile& file_;
};

bool IsBlank(int c) {
    return c == ' ' || c == '\t';
}
bool IsLineEnd(int c) {
    return c == '\r' || c == '\n';
}
bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}
int HexDigit(int c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A template, for ScanReal's byte cursor as for the sources.
template <typename S> void SkipBlanksAndLineEnds(S& source) {
    while (IsBlank(source.Peek()) || IsLineEnd(source.Peek()))
        source.Skip();
}

// A template, for ScanInteger's byte cursor as for the sources.
template <typename S> bool ReadInteger(S& source, bool hex, int& result) {
    SkipBlanksAndLineEnds(source);
    const auto isDigit = [hex](int c) { return hex ? HexDigit(c) >= 0 : IsDigit(c); };
    bool negative = false;
    if ((source.Peek() == '-' || source.Peek() == '+') && isDigit(source.Peek(1))) {
        negative = source.Peek() == '-';
        source.Skip();
    }
    if (!isDigit(source.Peek())) return false;
    // Accumulated with saturation: a number too large for an int reads as the nearest limit.
    const long long limit = hex ? 0xFFFFFFFFLL : static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    while (isDigit(source.Peek())) {
        magnitude = std::min(magnitude * (hex ? 16 : 10) + HexDigit(source.Peek()), limit);
        source.Skip();
    }
    if (hex) {
        const auto bits = static_cast<std::uint32_t>(magnitude);
        result = negative ? -static_cast<int>(bits) : static_cast<int>(bits);
    } else {
        const long long signedValue = negative ? -magnitude : magnitude;
        result = static_cast<int>(
            std::clamp<long long>(signedValue, INT_MIN, static_cast<long long>(INT_MAX)));
    }
    return true;
}

// What ReadShortDecimal found where it started.
enum class Decimal { Short, None, Other };

// Reads the common short number, [sign]digits[.digits] with at most 15 digits, from `at` on (up
// to `end`): its digits as an integer and the power of ten to divide by are both exact doubles,
// so one division gives the correctly rounded value, the one from_chars gives. Short: `value`
// set and `at` moved past the number. None: no number starts at `at`. Other: a number starts
// there that is not short (more digits, an exponent). Only Short changes `value` and `at`.
Decimal ReadShortDecimal(const char*& at, const char* end, double& value) {
    static constexpr double kPuissances[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr int kMaxShortDigits = 15;
    const char* k = at;
    const bool negative = k < end && *k == '-';
    if (k < end && (*k == '-' || *k == '+')) ++k;
    std::uint64_t digits = 0;
    int count = 0;
    const auto readDigits = [&] { // false past the fifteenth digit
        for (; k < end && IsDigit(*k); ++k) {
            if (++count > kMaxShortDigits) return false;
            digits = digits * 10 + static_cast<std::uint64_t>(*k - '0');
        }
        return true;
    };
    if (!readDigits()) return Decimal::Other;
    int decimals = 0;
    if (k < end && *k == '.') {
        const int before = count;
        ++k;
        if (!readDigits()) return Decimal::Other;
        decimals = count - before;
    }
    if (count == 0) return Decimal::None;
    // An exponent: 'e' or 'E' with digits, signed or not.
    if (k < end && (*k == 'e' || *k == 'E')) {
        const char* exponent = k + 1;
        if (exponent < end && (*exponent == '-' || *exponent == '+')) ++exponent;
        if (exponent < end && IsDigit(*exponent)) return Decimal::Other;
    }
    const double magnitude = static_cast<double>(digits) / kPuissances[decimals];
    value = negative ? -magnitude : magnitude;
    at = k;
    return Decimal::Short;
}

// Any other decimal text, as from_chars reads it.
double ParseLongDecimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc()) return value;
    // Out of range: infinity or zero as the C library reads it, never in the user's locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(std::string(text).c_str(), nullptr, cLocale);
}

// Number of characters of the number that starts at the source's position (0 when none): a
// sign, digits with a decimal point, an exponent. Nothing is consumed.
template <typename S> std::size_t NumberLength(S& source) {
    std::size_t at = 0;
    const auto startsMantissa = [&source](std::size_t k) {
        return IsDigit(source.Peek(k)) || (source.Peek(k) == '.' && IsDigit(source.Peek(k + 1)));
    };
    if ((source.Peek() == '-' || source.Peek() == '+') && startsMantissa(1)) ++at;
    if (!startsMantissa(at)) return 0;
    while (IsDigit(source.Peek(at)))
        ++at;
    if (source.Peek(at) == '.') {
        ++at;
        while (IsDigit(source.Peek(at)))
            ++at;
    }
    if ((source.Peek(at) == 'e' || source.Peek(at) == 'E') &&
        (IsDigit(source.Peek(at + 1)) ||
         ((source.Peek(at + 1) == '-' || source.Peek(at + 1) == '+') &&
          IsDigit(source.Peek(at + 2))))) {
        at += IsDigit(source.Peek(at + 1)) ? 1 : 2;
        while (IsDigit(source.Peek(at)))
            ++at;
    }
    return at;
}

bool ReadReal(Source& source, double& result) {
    SkipBlanksAndLineEnds(source);
    const std::size_t length = NumberLength(source);
    if (length == 0) return false;
    std::string text;
    for (std::size_t k = 0; k < length; ++k) {
        text.push_back(static_cast<char>(source.Peek()));
        source.Skip();
    }
    std::size_t read = 0; // the text is that number alone: read whole
    ScanReal(text, read, result);
    return true;
}

// The bytes of a text from a position on, for the number reader (ScanReal).
struct ByteCursor {
    std::string_view text;
    std::size_t pos = 0;
    int Peek(std::size_t ahead = 0) const {
        return pos + ahead < text.size() ? static_cast<unsigned char>(text[pos + ahead]) : -1;
    }
    void Skip() { ++pos; }
};

bool ReadText(Source& source, const Modifiers& m, std::string& text) {
    const bool word = m.terminator < 0 && m.width < 0;
    if (source.Peek() < 0) return false;
    if (!m.keepBlanks) {
        while (IsBlank(source.Peek()) || (word && IsLineEnd(source.Peek())))
            source.Skip();
    }
    if (m.terminator >= 0) {
        for (int c = source.Peek(); c >= 0 && c != m.terminator; c = source.Peek()) {
            text.push_back(static_cast<char>(c));
            source.Skip();
        }
        return true;
    }
    if (m.width >= 0) {
        // Whole characters: continuation bytes of the last one are taken with it.
        int characters = 0;
        for (int c = source.Peek(); c >= 0; c = source.Peek()) {
            const bool continuation = (c & 0xC0) == 0x80;
            if (!continuation && characters == m.width) break;
            if (!continuation) ++characters;
            text.push_back(static_cast<char>(c));
            source.Skip();
        }
        return !text.empty() || m.width == 0;
    }
    for (int c = source.Peek(); c >= 0 && !IsBlank(c) && !IsLineEnd(c); c = source.Peek()) {
        text.push_back(static_cast<char>(c));
        source.Skip();
    }
    return !text.empty();
}

bool ReadCharacter(Source& source, int& code) {
    const int lead = source.Peek();
    if (lead < 0) return false;
    source.Skip();
    int length = 1;
    if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xF0) == 0xE0)
        length = 3;
    else if ((lead & 0xF8) == 0xF0)
        length = 4;
    code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) {
        const int next = source.Peek();
        if (next < 0 || (next & 0xC0) != 0x80) {
            code = lead; // not a valid sequence: the byte alone
            return true;
        }
        code = (code << 6) | (next & 0x3F);
        source.Skip();
    }
    return true;
}

int ScanBody(std::string_view format, std::size_t pos, Arguments& args, Source& source) {
    int count = 0;
    while (pos < format.size()) {
        const char c = format[pos++];
        if (c == '\n') {
            // Passes the end of the present line (or the end of the source).
            for (int next = source.Peek(); next >= 0 && next != '\n'; next = source.Peek()) {
                source.Skip();
            }
            source.Skip();
            continue;
        }
        char literal = c;
        if (c == '%') {
            if (pos >= format.size()) return kFmtBadFormat;
            const char conversion = format[pos++];
            if (conversion == '%' || conversion == '<' || conversion == '>') {
                literal = conversion;
            } else {
                if (!IsConversion(conversion)) return kFmtBadFormat;
                Modifiers m;
                const Parse parsed = ParseModifiers(format, pos, args, m);
                if (parsed != Parse::Ok) return ErrorCode(parsed);
                const Output* output = args.NextOutput();
                if (!output) return kFmtBadArgument;
                switch (conversion) {
                case 'i':
                case 'x':
                case 'c': {
                    if (output->kind != Output::Kind::Integer) return kFmtBadArgument;
                    int value = 0;
                    const bool read = conversion == 'c'
                                          ? ReadCharacter(source, value)
                                          : ReadInteger(source, conversion == 'x', value);
                    if (!read) return count;
                    *output->integer = value;
                    break;
                }
                case 'f': {
                    if (output->kind != Output::Kind::Real) return kFmtBadArgument;
                    double value = 0.0;
                    if (!ReadReal(source, value)) return count;
                    *output->real = value;
                    break;
                }
                case 's': {
                    if (output->kind == Output::Kind::String) {
                        std::string text;
                        if (!ReadText(source, m, text)) return count;
                        *output->string = std::move(text);
                    } else if (output->kind == Output::Kind::Text) {
                        std::string text;
                        if (!ReadText(source, m, text)) return count;
                        fmt_detail::CopyToBuffer(text, output->text, output->textSize);
                    } else {
                        return kFmtBadArgument;
                    }
                    break;
                }
                }
                ++count;
                continue;
            }
        }
        if (source.Peek() != static_cast<unsigned char>(literal)) return count;
        source.Skip();
    }
    return count;
}

} // namespace

bool ScanReal(std::string_view text, std::size_t& position, double& value) {
    if (position > text.size()) return false;
    // Blanks and line ends are single bytes here, and the number is ASCII: byte for byte what
    // Scan's character source reads.
    const char* const end = text.data() + text.size();
    const char* at = text.data() + position;
    while (at < end && (IsBlank(*at) || IsLineEnd(*at)))
        ++at;
    // The common short number in one pass; any other from its length, as %f reads it.
    const char* const number = at;
    switch (ReadShortDecimal(at, end, value)) {
    case Decimal::Short: position = static_cast<std::size_t>(at - text.data()); return true;
    case Decimal::None: return false;
    case Decimal::Other: break;
    }
    ByteCursor cursor{text, static_cast<std::size_t>(number - text.data())};
    const std::size_t length = NumberLength(cursor);
    value = ParseLongDecimal(text.substr(cursor.pos, length));
    position = cursor.pos + length;
    return true;
}

bool ScanInteger(std::string_view text, std::size_t& position, int& value) {
    if (position > text.size()) return false;
    ByteCursor cursor{text, position};
    if (!ReadInteger(cursor, false, value)) return false;
    position = cursor.pos;
    return true;
}

int Utf8Length(std::string_view text) {
    int count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(text, pos))
        ++count;
    return count;
}

namespace fmt_detail {

void CopyToBuffer(std::string_view text, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return;
    // A text that fits is copied whole; a longer one is cut at a character boundary.
    std::size_t length = text.size() < size ? text.size() : 0;
    while (length < text.size()) {
        const std::size_t next = length + CharLength(text, length);
        if (next > size - 1) break;
        length = next;
    }
    std::copy_n(text.data(), length, buffer);
    buffer[length] = '\0';
}

int FormatToString(std::string_view target, const char* format, std::span<const Value> values,
                   std::string& result) {
    result.clear();
    if (!format) return kFmtBadFormat;
    const std::string_view spec(format);
    Arguments args(values);
    Modifiers targetModifiers;
    std::size_t pos = 0;
    const Parse parsed = ParseDirection(spec, '<', pos, args, &targetModifiers);
    if (parsed != Parse::Ok) {
        result.assign(target);
        return ErrorCode(parsed);
    }
    if (targetModifiers.start >= 0) {
        // The target keeps its first characters; a shorter one is filled up with blanks.
        result.assign(target);
        FitTail(result, 0, targetModifiers.start);
    }
    const std::size_t bodyStart = result.size();
    const int count = FormatBody(spec, pos, args, result);
    if (targetModifiers.width >= 0) FitTail(result, bodyStart, targetModifiers.width);
    return count;
}

namespace {

// Fmt's text is made apart from its target (a value or i<n> may read the target), in a buffer
// that keeps its room from call to call, short of a rare long text.
class Scratch {
  public:
    Scratch() : text_(Buffer()) {}
    ~Scratch() {
        if (text_.capacity() > kKeptRoom) std::string().swap(text_);
    }
    std::string& Text() { return text_; }

  private:
    static constexpr std::size_t kKeptRoom = 64 * 1024;
    static std::string& Buffer() {
        thread_local std::string buffer;
        return buffer;
    }
    std::string& text_;
};

} // namespace

int FormatToString(std::string& target, const char* format, std::span<const Value> values) {
    Scratch scratch;
    const int count = FormatToString(target, format, values, scratch.Text());
    target.assign(scratch.Text());
    return count;
}

int FormatToBuffer(char* target, std::size_t size, const char* format,
                   std::span<const Value> values) {
    Scratch scratch;
    const int count = FormatToString(std::string_view(target, strnlen(target, size)), format,
                                     values, scratch.Text());
    CopyToBuffer(scratch.Text(), target, size);
    return count;
}

int ScanFromString(std::string_view source, const char* format, std::span<const Output> outputs) {
    if (!format) return kFmtBadFormat;
    const std::string_view spec(format);
    Arguments args(outputs);
    Modifiers sourceModifiers;
    std::size_t pos = 0;
    const Parse parsed = ParseDirection(spec, '>', pos, args, &sourceModifiers);
    if (parsed != Parse::Ok) return ErrorCode(parsed);
    if (sourceModifiers.start > 0) source.remove_prefix(ByteOffset(source, sourceModifiers.start));
    if (sourceModifiers.width >= 0)
        source = source.substr(0, ByteOffset(source, sourceModifiers.width));
    StringSource reader(source);
    return ScanBody(spec, pos, args, reader);
}

int FormatToFile(int file, const char* format, std::span<const Value> values) {
    if (!format) return kFmtBadFormat;
    const std::string_view spec(format);
    // The file itself is the target: "%s<" may open the format, without modifiers.
    Arguments args(values);
    std::size_t pos = 0;
    if (ParseDirection(spec, '<', pos, args, nullptr) != Parse::Ok) return kFmtBadFormat;
    TextFile* textFile = FindTextFile(file);
    if (!textFile || !textFile->CanWrite()) return kFmtFileError;
    std::string text;
    const int count = FormatBody(spec, pos, args, text);
    if (!textFile->Write(text)) return kFmtFileError;
    return count;
}

int ScanFromFile(int file, const char* format, std::span<const Output> outputs) {
    if (!format) return kFmtBadFormat;
    const std::string_view spec(format);
    // The file itself is the source: "%s>" may open the format, without modifiers.
    Arguments args(outputs);
    std::size_t pos = 0;
    if (ParseDirection(spec, '>', pos, args, nullptr) != Parse::Ok) return kFmtBadFormat;
    TextFile* textFile = FindTextFile(file);
    if (!textFile || !textFile->CanRead()) return kFmtFileError;
    FileSource reader(*textFile);
    return ScanBody(spec, pos, args, reader);
}

} // namespace fmt_detail
