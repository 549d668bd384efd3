#include "catalog/Conversions.h"

#include <charconv>
#include <optional>

#include "catalog/Exceptions.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The digits as a 32-bit pattern; nothing when there are none, one is not hexadecimal, or a
// ninth significant digit would be shifted in.
std::optional<std::uint32_t> ReadHex(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0 || value > 0x0FFFFFFFu) return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return value;
}

// The magnitude of the digits, up to 2147483649; nothing when there are none, one is not a
// decimal digit, or the value would pass 2147483649.
std::optional<std::uint32_t> ReadDecimal(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9' || value > 214748364u) return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

bool StartsHex(std::string_view s, std::size_t& prefixLength) {
    if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) {
        prefixLength = 1;
        return true;
    }
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        prefixLength = 2;
        return true;
    }
    return false;
}

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
    std::string_view s = text;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    std::size_t prefixLength = 0;
    if (StartsHex(s, prefixLength)) {
        const auto bits = ReadHex(s.substr(prefixLength));
        if (!bits) return std::nullopt;
        // Two's complement throughout, so that "-$80000000" wraps to the lowest value.
        return static_cast<std::int32_t>(negative ? 0u - *bits : *bits);
    }
    const auto magnitude = ReadDecimal(s);
    if (!magnitude || *magnitude > (negative ? 2147483648u : 2147483647u)) return std::nullopt;
    return static_cast<std::int32_t>(negative ? 0u - *magnitude : *magnitude);
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
    if (const auto value = TryStrToInt(text)) return *value;
    std::string message;
    message.reserve(text.size() + 32);
    message.append("'").append(text).append("' is not a valid integer value");
    throw EConvertError(std::move(message));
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
