/*
 * Converts calendar dates to and from day numbers in which 0 is 30 December 1899, counting days in
 * 400-year eras of 146097 days and accepting only the years 1 to 9999.
 */
#include "vcl/DateUtils.h"

#include <cmath>
#include <string>

namespace {

// Days of the proleptic Gregorian calendar counted from 1 March of year 0, which keeps the leap
// day at the end of each year and makes the arithmetic branch-free.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // January and February count to the year before, so the leap day ends the shifted year.
    y -= m <= 2;
    // Rounds down for negative years: y = -1 gives era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    // Months count from March: for m = 1, (153 * 10 + 2) / 5 = 306, so 1 January is day 306 of the
    // shifted year.
    const int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d)
{
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Corrects for leap days so that the era's last day, 146096, still falls in year 399.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    d = dayOfYear - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yearOfEra + era * 400 + (m <= 2);
}

// Day 0 of TDateTime: EncodeDate(1900, 1, 1) gives 2.
const int64_t Epoch = DaysFromCivil(1899, 12, 30);
const int64_t MinDay = DaysFromCivil(1, 1, 1) - Epoch;
const int64_t MaxDay = DaysFromCivil(9999, 12, 31) - Epoch;

} // namespace

bool IsLeapYear(int Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

int DaysInMonth(int Year, int Month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An invalid month gives 0 days.
    if (Month < 1 || Month > 12)
        return 0;
    return days[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
}

TDateTime EncodeDate(int Year, int Month, int Day)
{
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month))
        throw EConvertError("Ungültiges Argument zum Codieren des Datums: " + std::to_string(Year) + "-" +
                            std::to_string(Month) + "-" + std::to_string(Day));
    return static_cast<double>(DaysFromCivil(Year, Month, Day) - Epoch);
}

void DecodeDate(TDateTime Date, unsigned short& Year, unsigned short& Month, unsigned short& Day)
{
    // The integral part is the day also for dates before 1899: -1.25 is 29 December 1899, 6:00.
    const double whole = std::trunc(Date.Val());
    // Written negated so that NaN, which compares false, also raises.
    if (!(whole >= static_cast<double>(MinDay) && whole <= static_cast<double>(MaxDay)))
        throw EConvertError("Ungültiger Datumswert: " + std::to_string(Date.Val()));
    int64_t y, m, d;
    CivilFromDays(static_cast<int64_t>(whole) + Epoch, y, m, d);
    // The range check keeps the year within 1 to 9999, so the narrowing casts lose nothing.
    Year = static_cast<unsigned short>(y);
    Month = static_cast<unsigned short>(m);
    Day = static_cast<unsigned short>(d);
}
