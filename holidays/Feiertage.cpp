/*
 * Computes the day-of-year number of each of 19 holidays for one year, then answers month and date
 * queries from that cache. CalcHolidays fills holidayDayOfYear_ in the order of Names: fixed dates
 * through EncodeDate, and movable ones as offsets from Good Friday, which comes from Easter Sunday
 * by Gauss's method. It also records holidayYear_. FeiertageThisMonth and IsItHolyday recompute
 * only when asked about another year. Both queries use holidayDate_, and IsItHolyday also the
 * decoded fields, as working state.
 */
#include "holidays/Feiertage.h"

#include "vcl/Registration.h"

#include <cmath>

namespace {

const char* const Names[TFeiertage::HolidayCount] = {
    "Neujahrstag",    "Heil. Drei Könige", "Rosenmontag",      "Aschermittwoch",
    "Gründonnerstag", "Karfreitag",        "Ostermontag",      "Maifeiertag",
    "Himmelfahrt",    "Pfingstmontag",     "Fronleichnam",     "Tag der Deutschen Einheit",
    "Allerheiligen",  "Heiligabend",       "1. Weihnachtstag", "2. Weihnachtstag",
    "Silvester",      "Mariä Himmelfahrt", "Reformationstag",
};

// Truncating both values drops the time of day; 1 January gives 1 and 3 February gives 34.
int DayOfYear(TDateTime date, TDateTime firstOfJanuary)
{
    return static_cast<int>(std::trunc(date.Val()) - std::trunc(firstOfJanuary.Val())) + 1;
}

// Gauss's century constants M and N; tabulated up to 2499, from 2500 on his general formulas.
void CenturyConstants(int year, int& M, int& N)
{
    struct Row {
        int upTo, M, N;
    };
    static const Row rows[] = {{1699, 22, 2}, {1799, 23, 3}, {1899, 23, 4}, {2099, 24, 5},
                               {2199, 24, 6}, {2299, 25, 0}, {2399, 26, 1}, {2499, 25, 1}};
    for (const Row& r : rows) {
        if (year <= r.upTo) {
            M = r.M;
            N = r.N;
            return;
        }
    }
    // For 2500, k = 25, p = 213 / 25 = 8 and q = 6, so M = 26 % 30 = 26 and N = 23 % 7 = 2.
    const int k = year / 100;
    const int p = (13 + 8 * k) / 25;
    const int q = k / 4;
    M = (15 - p + k - q) % 30;
    N = (4 + k - q) % 7;
}

// Easter Sunday of a Gregorian year as month and day.
void EasterSunday(int year, int& month, int& day)
{
    int M, N;
    CenturyConstants(year, M, N);
    const int a = year % 19, b = year % 4, c = year % 7;
    // For 2024 the table gives M = 24 and N = 5, with a = 10, b = 0 and c = 1. Then d = 214 % 30 =
    // 4, e = 33 % 7 = 5 and s = 31, which is 31 March.
    const int d = (19 * a + M) % 30;
    const int e = (2 * b + 4 * c + 6 * d + N) % 7;
    month = 4;
    // The two exceptions of the method move a computed 26 or 25 April back to 19 or 18 April.
    if (d == 29 && e == 6)
        day = 19;
    else if (d == 28 && e == 6 && (11 * M + 11) % 30 < 19)
        day = 18;
    else {
        const int s = 22 + d + e;
        if (s <= 31) {
            month = 3;
            day = s;
        } else
            day = s - 31;
    }
}

} // namespace

TFeiertage::TFeiertage(TComponent* Owner) : TComponent(Owner), holidayDate_(0)
{
    for (int i = 0; i < HolidayCount; ++i)
        holidayName_[i] = Names[i];
    holidayList_ = new TStringList;
}

TFeiertage::~TFeiertage() { delete holidayList_; }

void TFeiertage::CalcHolidays(short Year)
{
    const TDateTime first = EncodeDate(Year, 1, 1); // raises before anything changes
    int days[HolidayCount];
    days[0] = 1;
    days[1] = 6;

    int easterMonth, easterDay;
    EasterSunday(Year, easterMonth, easterDay);
    // For 2024 Easter is day 91, so F = 89. Rosenmontag is F - 46 = 43 (12 February) and Ash
    // Wednesday is F - 44 = 45.
    const int F = DayOfYear(EncodeDate(Year, easterMonth, easterDay), first) - 2; // Good Friday
    days[2] = F - 46;
    days[3] = F - 44;
    days[4] = F - 1;
    days[5] = F;
    days[6] = F + 3;

    days[7] = DayOfYear(EncodeDate(Year, 5, 1), first);
    // O is Easter Monday. Ascension is O + 38, Whit Monday O + 49 and Corpus Christi O + 59; for
    // 2024, 92 + 38 = 130 is 9 May.
    const int O = days[6];
    days[8] = O + 38;
    days[9] = O + 49;
    days[10] = O + 59;

    days[11] = DayOfYear(EncodeDate(Year, 10, 3), first);
    days[12] = DayOfYear(EncodeDate(Year, 11, 1), first);
    days[13] = DayOfYear(EncodeDate(Year, 12, 24), first);
    // The Christmas days follow 24 December by count, so leap years need no separate case.
    days[14] = days[13] + 1;
    days[15] = days[13] + 2;
    days[16] = DayOfYear(EncodeDate(Year, 12, 31), first);
    days[17] = DayOfYear(EncodeDate(Year, 8, 15), first);
    const TDateTime last = EncodeDate(Year, 10, 31);
    days[18] = DayOfYear(last, first);

    // The cache changes only after every EncodeDate has succeeded, so a raise keeps the previous
    // year's days.
    for (int i = 0; i < HolidayCount; ++i)
        holidayDayOfYear_[i] = days[i];
    holidayDate_ = last;
    holidayYear_ = static_cast<unsigned short>(Year);
}

TStringList* TFeiertage::FeiertageThisMonth(unsigned short* Month, unsigned short* Year)
{
    const TDateTime first = EncodeDate(*Year, 1, 1);
    if (holidayYear_ != *Year)
        CalcHolidays(static_cast<short>(*Year));
    holidayList_->Clear();
    for (int i = 0; i < HolidayCount; ++i) {
        // Each day is turned back into a date from 1 January of the requested year and kept if its
        // month matches. The entry reads e.g. "(31.10. ) Reformationstag".
        holidayDate_ = first.Val() + (holidayDayOfYear_[i] - 1);
        unsigned short y, m, d;
        DecodeDate(holidayDate_, y, m, d);
        if (m == *Month)
            holidayList_->Add("(" + std::to_string(d) + "." + std::to_string(m) + ". ) " + holidayName_[i]);
    }
    return holidayList_;
}

std::string TFeiertage::IsItHolyday(TDateTime Date)
{
    unsigned short y, m, d;
    DecodeDate(Date, y, m, d);
    decodedYear_ = y;
    decodedMonth_ = m;
    decodedDay_ = d;
    if (holidayYear_ != decodedYear_)
        CalcHolidays(static_cast<short>(decodedYear_));
    // decodedDay_ now holds the day of the year. The first holiday in Names order with that day is
    // returned; "" when none matches.
    decodedDay_ = static_cast<unsigned short>(DayOfYear(Date, EncodeDate(decodedYear_, 1, 1)));
    for (int i = 0; i < HolidayCount; ++i)
        if (holidayDayOfYear_[i] == decodedDay_)
            return holidayName_[i];
    return "";
}

namespace Feiertage {
// Registers TFeiertage on the component palette page "Beispiele".
void Register() { RegisterComponents("Beispiele", {ComponentClassOf<TFeiertage>("TFeiertage")}); }
} // namespace Feiertage
