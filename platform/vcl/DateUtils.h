#pragma once
// Dates of the class library: days since 30 December 1899, the time of day as the fraction.
#include "base/SysUtils.h"

#include <cstdint>

class TDateTime {
public:
    TDateTime() = default;
    TDateTime(double value) : value_(value) {}
    operator double() const { return value_; }
    double Val() const { return value_; }

    TDateTime& operator+=(double days)
    {
        value_ += days;
        return *this;
    }

private:
    double value_ = 0.0;
};

// Raises EConvertError for a year outside 1..9999, a month outside 1..12 or a day the month lacks.
TDateTime EncodeDate(int Year, int Month, int Day);
// Splits the date part; raises EConvertError when the value lies outside 1-01-01..9999-12-31.
void DecodeDate(TDateTime Date, unsigned short& Year, unsigned short& Month, unsigned short& Day);
bool IsLeapYear(int Year);
int DaysInMonth(int Year, int Month);
