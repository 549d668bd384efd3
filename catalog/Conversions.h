// Conversions between texts and signed 32-bit integers, as the table reads its numeric cells
// and the search its maximum price. They use no locale and know nothing of the table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads `text` as a signed 32-bit integer.
//
// Accepted, in this order: any number of leading spaces (code 32 only, not tabs); one optional
// sign, "+" or "-"; then either
//  - hexadecimal after "$", "x", "X", "0x" or "0X": one or more digits 0-9, a-f, A-F. At most
//    eight significant digits: a digit added to a value above 0x0FFFFFFF fails. The digits are a
//    32-bit two's complement pattern ("$FFFFFFFF" is -1), and "-" negates that value;
//  - decimal: one or more digits 0-9, within [-2147483648, 2147483647].
// The digits run to the end of the text. Anything else fails: the empty text, a sign or prefix
// without digits, a trailing space or other character, a decimal point.
//
// Throws EConvertError with the message "'<text>' is not a valid integer value", quoting the
// whole text exactly as it was given.
std::int32_t StrToInt(std::string_view text);

// The message of StrToInt's error for `text`.
std::string NotAnIntegerMessage(std::string_view text);

// StrToInt without the exception: false when the text is not an integer, `value` then as it
// was. A flag and an out-parameter rather than a std::optional: the table reads three numbers
// a row with it, by the million in a paste, and an optional returned from another unit comes
// back through memory, which stalled the paste's loop.
bool TryStrToInt(std::string_view text, std::int32_t& value);

// Plain decimal digits, "-" before a negative value, no leading zeros and no grouping.
std::string IntToStr(std::int32_t value);

// Appends IntToStr(value) to `out` without a temporary string.
void AppendInt(std::string& out, std::int32_t value);
