// Scan on any source: with the formats the program reads its files and replies with, and with a
// format taken from the input itself. The first byte chooses; with a format of the input, the
// format runs up to the first zero byte and the source is the rest. A format of the input is
// also written by Fmt, with values taken from the source, into a string and a fixed buffer.
#include "fmt.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The program's own formats (every one of app/, driver/ and common/), and a few that mix
// modifiers.
const char* const kFormats[] = {
    "%i",
    "%f",
    "%s>%f",
    "%s[i*]>%f",
    "%s[t10]\n%s[t10]\n%s[t10]\n%s[t10]\n",
    "%s[t10]\n",
    "%s>%i %i:%i:%i",
    "%i\n%i\n%i\n%i\n%i\n%i\n***\n",
    "%i\n%i\n%i\n%i\n%f\n",
    "%i%i\n",
    "%i%i%i%i%i%i%i%f%f%i%f%f\n",
    "%i%i%i%i%i%f%f%i%f%f",
    "%f\n%i\n%i\n",
    "%s[w6]%s[y]%x%c",
    "%s>%s[w*]%i[w*]",
    "%s[i*w*]>%s[t32]%f",
};
constexpr std::size_t kFormatCount = sizeof kFormats / sizeof kFormats[0];

// Calls each(conversion, stars, leading) for every conversion of a format, in order: its letter,
// how many "*" its modifiers hold, and whether it is the leading "%s" followed by `side` (">" for
// Scan's source, "<" for Fmt's target), which takes only its numbers.
template <typename Each> void ForEachConversion(std::string_view format, char side, Each each) {
    bool first = true;
    for (std::size_t k = 0; k < format.size(); ++k) {
        if (format[k] != '%' || k + 1 >= format.size()) continue;
        const char conversion = format[++k];
        if (conversion == '%' || conversion == '<' || conversion == '>') continue;
        std::size_t end = k + 1;
        if (end < format.size() && format[end] == '[') {
            const std::size_t close = format.find(']', end);
            end = close == std::string_view::npos ? format.size() : close + 1;
        }
        const auto stars = std::count(format.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                                      format.begin() + static_cast<std::ptrdiff_t>(end), '*');
        const bool leading = first && conversion == 's' && end < format.size() &&
                             format[end] == side && format.substr(0, 1) == "%";
        first = false;
        each(conversion, stars, leading);
        k = end - 1;
    }
}

// Outputs for a format, in the order its conversions take them: a number for every "*" of a
// conversion's modifiers, then where its value goes (text alternately into a small array and a
// string). The leading source conversion ("%s>", "%s[i*]>") takes only its numbers.
struct Outputs {
    std::vector<fmt_detail::Output> list;
    std::deque<int> integers;
    std::deque<double> reals;
    std::deque<std::array<char, 8>> texts;
    std::deque<std::string> strings;

    explicit Outputs(std::string_view format) {
        ForEachConversion(format, '>', [this](char conversion, auto stars, bool source) {
            for (; stars > 0; --stars)
                list.push_back(Number(3));
            if (!source) list.push_back(For(conversion));
        });
    }

    fmt_detail::Output Number(long long n) {
        fmt_detail::Output o;
        o.kind = fmt_detail::Output::Kind::Number;
        o.number = n;
        return o;
    }

    fmt_detail::Output For(char conversion) {
        fmt_detail::Output o;
        if (conversion == 'f') {
            o.kind = fmt_detail::Output::Kind::Real;
            o.real = &reals.emplace_back();
        } else if (conversion == 's' && texts.size() <= strings.size()) {
            o.kind = fmt_detail::Output::Kind::Text;
            o.text = texts.emplace_back().data();
            o.textSize = texts.back().size();
            o.text[0] = '\0';
        } else if (conversion == 's') {
            o.kind = fmt_detail::Output::Kind::String;
            o.string = &strings.emplace_back();
        } else {
            o.kind = fmt_detail::Output::Kind::Integer;
            o.integer = &integers.emplace_back();
        }
        return o;
    }
};

// Values for a format written by Fmt, in the order its conversions take them: a small number
// for every "*", then a value of the conversion's kind, taken from `source` in turn. The
// leading target conversion ("%s<", "%s[i*]<") takes only its numbers.
std::vector<fmt_detail::Value> ValuesFor(std::string_view format, std::string_view source) {
    static constexpr double kReals[] = {0.0, -0.0, 1.5, -12.345, 1e300, -2.5e-300, 1e22, 0.1};
    std::vector<fmt_detail::Value> list;
    std::size_t next = 0;
    const auto byte = [&] { return next < source.size() ? source[next++] : '\0'; };
    ForEachConversion(format, '<', [&](char conversion, auto stars, bool target) {
        fmt_detail::Value value;
        for (; stars > 0; --stars) {
            value.integer = static_cast<unsigned char>(byte()) % 40;
            list.push_back(value);
        }
        if (target) return;
        if (conversion == 's') {
            value.kind = fmt_detail::Value::Kind::Text;
            value.text = source.substr(std::min(next, source.size()), 12);
        } else if (conversion == 'f') {
            value.kind = fmt_detail::Value::Kind::Real;
            value.real = kReals[static_cast<unsigned char>(byte()) % std::size(kReals)];
        } else {
            value.integer = static_cast<signed char>(byte()) * 0x1010101LL;
        }
        list.push_back(value);
    });
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string format;
    std::string_view source;
    if (data[0] < kFormatCount) {
        format = kFormats[data[0]];
        source = input;
    } else {
        const std::size_t end = input.find('\0');
        format = std::string(input.substr(0, end));
        source = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }

    // The source in an array of its own size, so that a read past its end is seen.
    const std::vector<char> bytes(source.begin(), source.end());
    Outputs outputs(format);
    const int converted = fmt_detail::ScanFromString(std::string_view(bytes.data(), bytes.size()),
                                                     format.c_str(), outputs.list);
    if (converted > static_cast<int>(outputs.list.size())) std::abort();
    // Every text written stays terminated inside its array.
    for (const auto& text : outputs.texts)
        if (strnlen(text.data(), text.size()) >= text.size()) std::abort();
    // Fmt writes the same text into a string and, cut at a character boundary, into a fixed
    // buffer (one of its own size, so that a write past its end is seen).
    if (data[0] >= kFormatCount) {
        const auto values = ValuesFor(format, source);
        std::string written = "target";
        const int count = fmt_detail::FormatToString(written, format.c_str(), values);
        std::vector<char> buffer(8);
        std::memcpy(buffer.data(), "target", 7);
        if (fmt_detail::FormatToBuffer(buffer.data(), buffer.size(), format.c_str(), values) !=
            count) {
            std::abort();
        }
        const std::size_t length = strnlen(buffer.data(), buffer.size());
        if (length >= buffer.size() || count > static_cast<int>(values.size())) std::abort();
        if (std::string_view(written).substr(0, length) != std::string_view(buffer.data(), length))
            std::abort();
    }
    // The format-free number reader finds a number where %f finds one, and reads from the bytes
    // it took what the C library reads from them, no more of which the C library would take.
    if (format == "%f") {
        const std::string_view text(bytes.data(), bytes.size());
        double value = 0.0;
        std::size_t position = 0;
        const bool read = ScanReal(text, position, value);
        if (read != (converted == 1)) std::abort();
        if (read) {
            const std::size_t start = text.find_first_not_of(" \t\r\n");
            if (start >= position || position > text.size()) std::abort();
            const std::string number(text.substr(start, position - start + 1)); // and one more
            char* end = nullptr;
            const double expected = std::strtod(number.c_str(), &end);
            if (end != number.c_str() + (position - start)) std::abort();
            if (std::memcmp(&value, &expected, sizeof value) != 0) std::abort();
        }
    }
    return 0;
}
