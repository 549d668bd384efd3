// Feeds arbitrary bytes to StrToInt and checks it against a slow, obvious reading of the same
// rules; and checks that every value survives IntToStr then StrToInt.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/Conversions.h"
#include "catalog/Exceptions.h"

namespace {

std::optional<std::int32_t> Reference(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    const std::string digits(s.substr(i));
    if (digits.empty()) return std::nullopt;
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.find_first_not_of(allowed) != std::string::npos) return std::nullopt;
    const std::size_t first = digits.find_first_not_of('0');
    const std::string significant = first == std::string::npos ? "0" : digits.substr(first);
    if (significant.size() > (hex ? 8u : 10u)) return std::nullopt;
    const long long magnitude = std::strtoll(significant.c_str(), nullptr, hex ? 16 : 10);
    if (hex) {
        const auto bits = static_cast<std::uint32_t>(magnitude);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto expected = Reference(text);
    try {
        const std::int32_t value = StrToInt(text);
        if (!expected || *expected != value) std::abort();
        if (StrToInt(IntToStr(value)) != value) std::abort();
    } catch (const EConvertError& e) {
        if (expected) std::abort();
        if (e.Message() != "'" + std::string(text) + "' is not a valid integer value") std::abort();
    }
    if (size >= 4) {
        std::int32_t value;
        std::memcpy(&value, data, sizeof value);
        if (StrToInt(IntToStr(value)) != value) std::abort();
    }
    return 0;
}
