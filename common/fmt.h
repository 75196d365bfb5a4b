// Format-string services: Fmt and Scan on strings, FmtFile and ScanFile on text files.
//
// Format language:
//   "%s<" (Fmt) or "%s>" (Scan) at the very start names the target or source itself; its
//   modifiers i<n> (start at character n; a target keeps its first n characters) and w<n>
//   (a target becomes exactly n characters, a source is cut to n characters) act on it.
//   Without it, Fmt replaces the whole target and Scan reads the whole source.
//   %i decimal integer, %x hexadecimal integer (upper case), %f double, %c one character
//   given by its code, %s text; "%%", "%<" and "%>" stand for %, < and >; any other text is
//   literal: written by Fmt, matched by Scan. In Scan a line feed passes the end of the line.
//   Modifiers in brackets after a conversion, e.g. "%f[w6p2]":
//     w<n>  numbers written: right-justified in n characters (never cut); text written: exactly
//           n characters (cut, or blanks on the right); text read: n characters
//     p<n>  %f written: n fractional digits (p0: none, no decimal point); %i/%x written: pad
//           with zeros instead of blanks
//     e<n>  %f written: scientific notation with an exponent of at least n digits
//     i<n>  text written: start at character n of the value
//     t<n>  text written: stop before the first character of code n; text read: read up to
//           that character, which is neither stored nor consumed ("%s[t10]" reads the rest of
//           the line)
//     y     text read: keep leading blanks
//   i* and w* take the number from the argument list, ahead of the value.
// Widths and positions count characters (UTF-8), not bytes. A fixed-size target is never
// written past its size: the result is cut at a character boundary.
//
// Fmt returns the number of values written, Scan the number of values converted (it stops at
// the first value that cannot be converted or literal that does not match). Both return a
// negative code for a malformed format (kFmtBadFormat) or an argument that is missing or of
// the wrong kind for its conversion (kFmtBadArgument).
#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

inline constexpr int kFmtBadFormat = -1;
inline constexpr int kFmtBadArgument = -2;
// FmtFile or ScanFile on a handle that is not an open file (of the right access), or a
// failed write.
inline constexpr int kFmtFileError = -3;

// Number of characters of a UTF-8 text (an invalid byte counts as one character).
int Utf8Length(std::string_view text);

// Reads one number from byte `position` of `text` as Scan's %f does (leading blanks and line
// ends skipped, the number ends at the first character that cannot continue it), without a
// format to parse: for readers of many fields. True with the value and `position` moved past
// the number; false, with both unchanged, when no number starts there.
bool ScanReal(std::string_view text, std::size_t& position, double& value);
// The same for an integer as Scan's %i reads it (out of range: the nearest limit).
bool ScanInteger(std::string_view text, std::size_t& position, int& value);

namespace fmt_detail {

// One argument of Fmt, or a number given to Scan for i* and w*.
struct Value {
    enum class Kind { Integer, Real, Text };
    Kind kind = Kind::Integer;
    long long integer = 0;
    double real = 0.0;
    std::string_view text;
};

// One argument of Scan: where a converted value goes, or a number for i* and w*.
struct Output {
    enum class Kind { Number, Integer, Real, Text, String };
    Kind kind = Kind::Number;
    long long number = 0;
    int* integer = nullptr;
    double* real = nullptr;
    char* text = nullptr; // with textSize bytes, terminator included
    std::size_t textSize = 0;
    std::string* string = nullptr;
};

template <typename T> Value MakeValue(const T& value) {
    using U = std::remove_cv_t<T>;
    Value v;
    if constexpr (std::is_array_v<U>) {
        static_assert(std::is_same_v<std::remove_cv_t<std::remove_extent_t<U>>, char>,
                      "Fmt: only char arrays are text");
        v.kind = Value::Kind::Text;
        v.text = std::string_view(value, strnlen(value, std::extent_v<U>));
    } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
        v.kind = Value::Kind::Text;
        v.text = value ? std::string_view(value) : std::string_view();
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
        v.kind = Value::Kind::Text;
        v.text = std::string_view(value);
    } else if constexpr (std::is_floating_point_v<U>) {
        v.kind = Value::Kind::Real;
        v.real = static_cast<double>(value);
    } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
        v.kind = Value::Kind::Integer;
        v.integer = static_cast<long long>(value);
    } else {
        static_assert(sizeof(U) == 0, "Fmt: values are numbers or text");
    }
    return v;
}

template <typename T> Output MakeOutput(T&& argument) {
    using U = std::remove_cvref_t<T>;
    Output o;
    if constexpr (std::is_array_v<std::remove_reference_t<T>>) {
        static_assert(std::is_same_v<std::remove_extent_t<std::remove_reference_t<T>>, char>,
                      "Scan: text goes into a writable char array");
        o.kind = Output::Kind::Text;
        o.text = argument;
        o.textSize = std::extent_v<std::remove_reference_t<T>>;
    } else if constexpr (std::is_same_v<U, std::span<char>>) {
        o.kind = Output::Kind::Text;
        o.text = argument.data();
        o.textSize = argument.size();
    } else if constexpr (std::is_same_v<U, int*>) {
        o.kind = Output::Kind::Integer;
        o.integer = argument;
    } else if constexpr (std::is_same_v<U, double*>) {
        o.kind = Output::Kind::Real;
        o.real = argument;
    } else if constexpr (std::is_same_v<U, std::string*>) {
        o.kind = Output::Kind::String;
        o.string = argument;
    } else if constexpr (std::is_same_v<U, char*>) {
        static_assert(sizeof(U) == 0,
                      "Scan: a bare char* has no size; pass the array, a std::span<char> or a "
                      "std::string*");
    } else if constexpr (std::is_integral_v<U>) {
        o.kind = Output::Kind::Number;
        o.number = static_cast<long long>(argument);
    } else {
        static_assert(sizeof(U) == 0,
                      "Scan: outputs are int*, double*, char arrays, std::span<char> or "
                      "std::string*; numbers for i* and w* are ints");
    }
    return o;
}

// The formatting engine (fmt.cpp). `target` is the present text of the target (read for i<n>);
// the result replaces it in `result`.
int FormatToString(std::string_view target, const char* format, std::span<const Value> values,
                   std::string& result);
int ScanFromString(std::string_view source, const char* format, std::span<const Output> outputs);
int FormatToFile(int file, const char* format, std::span<const Value> values);
int ScanFromFile(int file, const char* format, std::span<const Output> outputs);

// Copies `text` into a fixed buffer of `size` bytes, cut at a character boundary, terminated.
void CopyToBuffer(std::string_view text, char* buffer, std::size_t size);

// Fmt on a std::string target or on a fixed buffer of `size` bytes (its text up to the
// terminator is the present target).
int FormatToString(std::string& target, const char* format, std::span<const Value> values);
int FormatToBuffer(char* target, std::size_t size, const char* format,
                   std::span<const Value> values);

// Calls `into` with the list of the values.
template <typename Into, typename... Values> int WithValues(Into into, const Values&... values) {
    if constexpr (sizeof...(Values) == 0) {
        return into(std::span<const Value>());
    } else {
        const Value list[] = {MakeValue(values)...};
        return into(std::span<const Value>(list));
    }
}

} // namespace fmt_detail

template <std::size_t N, typename... Values>
int Fmt(char (&target)[N], const char* format, const Values&... values) {
    return fmt_detail::WithValues(
        [&](std::span<const fmt_detail::Value> list) {
            return fmt_detail::FormatToBuffer(target, N, format, list);
        },
        values...);
}

template <typename... Values>
int Fmt(std::span<char> target, const char* format, const Values&... values) {
    return fmt_detail::WithValues(
        [&](std::span<const fmt_detail::Value> list) {
            return fmt_detail::FormatToBuffer(target.data(), target.size(), format, list);
        },
        values...);
}

template <typename... Values>
int Fmt(std::string& target, const char* format, const Values&... values) {
    return fmt_detail::WithValues(
        [&](std::span<const fmt_detail::Value> list) {
            return fmt_detail::FormatToString(target, format, list);
        },
        values...);
}

template <typename... Outputs>
int Scan(std::string_view source, const char* format, Outputs&&... outputs) {
    if constexpr (sizeof...(Outputs) == 0) {
        return fmt_detail::ScanFromString(source, format, {});
    } else {
        const fmt_detail::Output list[] = {
            fmt_detail::MakeOutput(std::forward<Outputs>(outputs))...};
        return fmt_detail::ScanFromString(source, format, list);
    }
}

// A char array as the source is read up to its terminator or its end, whichever comes first
// (a reply buffer filled to its last byte has no terminator).
template <std::size_t N, typename... Outputs>
int Scan(const char (&source)[N], const char* format, Outputs&&... outputs) {
    return Scan(std::string_view(source, strnlen(source, N)), format,
                std::forward<Outputs>(outputs)...);
}

// On a file opened with OpenFile (platform/utility): written in text mode, every line feed
// becomes CR LF on disk. Returns the number of values written.
template <typename... Values> int FmtFile(int file, const char* format, const Values&... values) {
    if constexpr (sizeof...(Values) == 0) {
        return fmt_detail::FormatToFile(file, format, {});
    } else {
        const fmt_detail::Value list[] = {fmt_detail::MakeValue(values)...};
        return fmt_detail::FormatToFile(file, format, list);
    }
}

// Reads from the file's present position on (CR LF and LF both end a line); what is not
// consumed stays for the next read.
template <typename... Outputs> int ScanFile(int file, const char* format, Outputs&&... outputs) {
    if constexpr (sizeof...(Outputs) == 0) {
        return fmt_detail::ScanFromFile(file, format, {});
    } else {
        const fmt_detail::Output list[] = {
            fmt_detail::MakeOutput(std::forward<Outputs>(outputs))...};
        return fmt_detail::ScanFromFile(file, format, list);
    }
}
