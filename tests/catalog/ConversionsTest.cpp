#include "catalog/Conversions.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "catalog/Exceptions.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(StrToInt, AcceptsEveryForm) {
    struct Case {
        int line;
        std::string text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {__LINE__, "0", 0},
        {__LINE__, "6000", 6000},
        {__LINE__, "007", 7},
        {__LINE__, "   6000", 6000},
        {__LINE__, "+6000", 6000},
        {__LINE__, "-6000", -6000},
        {__LINE__, "  -12", -12},
        {__LINE__, "-0", 0},
        {__LINE__, "2147483647", kMax},
        {__LINE__, "+2147483647", kMax},
        {__LINE__, "-2147483648", kMin},
        {__LINE__, "0000000000002147483647", kMax},
        {__LINE__, "$1770", 6000},
        {__LINE__, "x1770", 6000},
        {__LINE__, "X1770", 6000},
        {__LINE__, "0x1770", 6000},
        {__LINE__, "0X1770", 6000},
        {__LINE__, "  +$1770", 6000},
        {__LINE__, "-$1770", -6000},
        {__LINE__, "$aBcDeF", 0xABCDEF},
        {__LINE__, "$FFFFFFFF", -1},
        {__LINE__, "$7FFFFFFF", kMax},
        {__LINE__, "$80000000", kMin},
        {__LINE__, "-$80000000", kMin},
        {__LINE__, "-$FFFFFFFF", 1},
        {__LINE__, "$000000000001", 1},  // leading zeros are not significant digits
        {__LINE__, "0x0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line) + ": \"" + c.text + "\"");
        std::int32_t value = 12345;  // proves the call wrote the result
        ASSERT_NO_THROW(value = StrToInt(c.text));
        EXPECT_EQ(value, c.expected);
    }
}

TEST(StrToInt, RejectsEverythingElseQuotingTheWholeText) {
    const std::string cases[] = {
        "",
        " ",
        "   ",
        "+",
        "-",
        "+-1",
        "--1",
        "6000 ",
        " 6 000",
        "6,5",
        "6.5",
        "\t6000",
        "6000\n",
        "1e3",
        "abc",
        "Лазерный",
        "$",
        "x",
        "0x",
        "-$",
        "$G",
        "$1 ",
        "$$1",
        "0x0x1",
        "00x1",
        "2147483648",
        "+2147483648",
        "-2147483649",
        "99999999999",
        "$100000000",
        "$FFFFFFFF0",
        "- 1",
        std::string("12\0"
                    "3",
                    4),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE("\"" + text + "\"");
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
            EXPECT_STREQ(e.what(), e.Message().c_str());
        }
    }
}

TEST(IntToStr, PlainDecimal) {
    struct Case {
        std::int32_t value;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {5599, "5599"},
        {1000000, "1000000"},
        {kMax, "2147483647"},
        {kMin, "-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(IntToStr(c.value), c.expected);
        std::string appended = "n=";
        AppendInt(appended, c.value);
        EXPECT_EQ(appended, std::string("n=") + c.expected);
    }
}

TEST(IntToStr, RoundTripsThroughStrToInt) {
    for (std::int64_t v = kMin; v <= kMax; v += std::int64_t{65537} * 257) {
        const auto value = static_cast<std::int32_t>(v);
        ASSERT_EQ(StrToInt(IntToStr(value)), value);
    }
    EXPECT_EQ(StrToInt(IntToStr(kMax)), kMax);
}

}  // namespace
