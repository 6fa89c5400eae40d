/*
 * Checks that EncodeDate turns a calendar date into a serial day number counted from 30 December
 * 1899, and that DecodeDate turns the number back into year, month and day. A second test checks
 * that EncodeDate rejects impossible dates with EConvertError.
 */
#include "vcl/DateUtils.h"

#include <gtest/gtest.h>

TEST(DateUtils, EncodeAndDecodeRoundTrip)
{
    struct Case {
        int y, m, d;
        double serial;
    };
    // Serial 0 is 30 December 1899, so 1 January 1900 is 2. Earlier dates are negative, down to 1
    // January of year 1 at -693593.
    const Case cases[] = {{1899, 12, 30, 0},     {1899, 12, 31, 1},  {1900, 1, 1, 2},
                          {2000, 2, 29, 36585},  {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
                          {1600, 2, 29, -109512}};
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d).Val(), c.serial) << c.y << "-" << c.m << "-" << c.d;
        unsigned short y, m, d;
        // Before 1899 the time of day counts away from zero: -1.25 is 29 December 1899, 6:00.
        DecodeDate(c.serial < 0 ? c.serial - 0.75 : c.serial + 0.75, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

TEST(DateUtils, ImpossibleDatesRaiseConvertError)
{
    struct Case {
        int y, m, d;
    };
    // Each case is out of range: a year outside 1 to 9999, a month outside 1 to 12, a day of 0 or
    // past the month's end, or 29 February in a year with no leap day. 1900 is divisible by 100
    // but not by 400, so it has none, while 2000 and 2024 do.
    const Case cases[] = {{0, 1, 1},     {-1, 1, 1},    {10000, 1, 1}, {2024, 0, 1}, {2024, 13, 1},
                          {2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 1, 0}, {2024, 1, 32}};
    for (const auto& c : cases)
        EXPECT_THROW(EncodeDate(c.y, c.m, c.d), EConvertError) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
}
