#include "catalog/Conversions.h"

#include <charconv>

#include "catalog/Exceptions.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The digits as a 32-bit pattern; false when there are none, one is not hexadecimal, or a
// ninth significant digit would be shifted in.
bool ReadHex(std::string_view digits, std::uint32_t& bits) {
    if (digits.empty()) return false;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0 || value > 0x0FFFFFFFu) return false;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    bits = value;
    return true;
}

// The magnitude of the digits, at most `limit`; false when there are none, one is not a
// decimal digit, or the value passes the limit.
bool ReadDecimal(std::string_view digits, std::uint32_t limit, std::uint32_t& magnitude) {
    if (digits.empty()) return false;
    std::uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9' || value > 214748364u) return false;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value > limit) return false;
    magnitude = value;
    return true;
}

std::size_t HexPrefixLength(std::string_view s) {
    if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) return 1;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return 2;
    return 0;
}

}  // namespace

bool TryStrToInt(std::string_view text, std::int32_t& value) {
    std::string_view s = text;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    std::uint32_t bits = 0;
    if (const std::size_t prefix = HexPrefixLength(s)) {
        if (!ReadHex(s.substr(prefix), bits)) return false;
    } else if (!ReadDecimal(s, negative ? 2147483648u : 2147483647u, bits)) {
        return false;
    }
    // Two's complement throughout, so that "-$80000000" and "-2147483648" give the lowest value.
    value = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    return true;
}

std::string NotAnIntegerMessage(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 32);
    message.append("'").append(text).append("' is not a valid integer value");
    return message;
}

std::int32_t StrToInt(std::string_view text) {
    std::int32_t value = 0;
    if (!TryStrToInt(text, value)) throw EConvertError(NotAnIntegerMessage(text));
    return value;
}

void AppendInt(std::string& out, std::int32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::string IntToStr(std::int32_t value) {
    std::string text;
    AppendInt(text, value);
    return text;
}
