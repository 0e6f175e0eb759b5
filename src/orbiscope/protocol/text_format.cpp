// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/text_format.h"

#include <locale.h>
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace orbiscope::text {

namespace {

// Our texts and the receiver's always write a decimal point, whatever locale the desktop session
// gave the process (the GUI toolkit takes the user's at start; a Russian or German one writes a
// comma): formatting runs in the C locale on this thread and puts the caller's back after.
#ifdef _WIN32
// Windows has no per-thread locale object; a thread may have a locale of its own instead.
class CLocaleScope {
  public:
    CLocaleScope() : _previous_mode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        _previous = current ? current : "C";
        std::setlocale(LC_NUMERIC, "C");
    }
    ~CLocaleScope() {
        std::setlocale(LC_NUMERIC, _previous.c_str());
        _configthreadlocale(_previous_mode);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

  private:
    int _previous_mode;
    std::string _previous;
};
#else
class CLocaleScope {
  public:
    CLocaleScope() : _previous(uselocale(c_locale())) {}
    ~CLocaleScope() { uselocale(_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

  private:
    static locale_t c_locale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
        return c;
    }
    locale_t _previous;
};
#endif

}  // namespace

std::string format(const char* fmt, ...) {
    const CLocaleScope c_locale;
    // Most texts fit the stack buffer, so one formatting pass does.
    char buffer[256];
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(buffer, sizeof buffer, fmt, copy);
    va_end(copy);
    std::string out;
    if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) {
        out.assign(buffer, static_cast<std::size_t>(length));
    } else if (length > 0) {
        out.resize(static_cast<std::size_t>(length));
        std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    }
    va_end(args);
    return out;
}

std::string fixed(double value, int decimals) {
    // The same digits as "%.*f", without the formatting machinery.
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return format("%.*f", decimals, value);
    return std::string(buffer, result.ptr);
}

std::string general(double value) {
    return format("%g", value);
}

std::string shortest(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

    // Scientific shortest form first ("-1.2345e+02"), then laid out positionally if in range.
    char sci[64];
    const char* end =
        std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const char* e = std::find(static_cast<const char*>(sci), end, 'e');
    int exponent = 0;
    std::from_chars(e + 2, end, exponent);
    if (e[1] == '-') exponent = -exponent;
    const bool negative = sci[0] == '-';
    std::string digits;
    for (const char* c = sci + (negative ? 1 : 0); c != e; ++c)
        if (*c != '.') digits += *c;

    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent > 15) {
        out += digits[0];
        if (digits.size() > 1) out.append(".").append(digits, 1);
        out += format("e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out;
    }
    if (exponent < 0) {
        out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    } else {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            out.append(digits).append(whole - digits.size(), '0').append(".0");
        } else {
            out.append(digits, 0, whole).append(".").append(digits, whole);
        }
    }
    return out;
}

std::string hex(std::int64_t value) {
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return format("%s0x%llx", value < 0 ? "-" : "", static_cast<unsigned long long>(magnitude));
}

void append_time_of_day(std::string& out, const TimeOfDay& time) {
    char digits[] = "00:00:00.000000";
    const auto put = [&digits](int at, int width, int value) {
        for (int i = at + width - 1; i >= at; --i, value /= 10)
            digits[i] = static_cast<char>('0' + value % 10);
    };
    put(0, 2, time.hour);
    put(3, 2, time.minute);
    put(6, 2, time.second);
    put(9, 6, time.microsecond);
    out.append(digits, sizeof digits - 1);
}

std::string time_of_day(const TimeOfDay& time) {
    std::string out;
    append_time_of_day(out, time);
    return out;
}

}  // namespace orbiscope::text
