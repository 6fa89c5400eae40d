/*
 * Tests the holiday calendar component TFeiertage through month lists from FeiertageThisMonth,
 * single-date lookups by IsItHolyday, and the day-of-year table that CalcHolidays fills. A
 * subclass reads that table directly. Easter and the feasts that depend on it are checked against
 * an independent formula for every year from 1583 to 9999. Years out of range must raise
 * EConvertError and leave the year, the table and any list handed out earlier unchanged. A last
 * test covers deletion by an owner component and registration on the palette.
 */
#include "holidays/Feiertage.h"
#include "vcl/Registration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the list's strings into a vector so that whole cases compare with EXPECT_EQ. Month and
// year are passed by address because FeiertageThisMonth takes pointers. The list is not freed
// here: the bad-years test reads the same pointer again after later calls.
std::vector<std::string> MonthLines(TFeiertage& f, unsigned short month, unsigned short year)
{
    TStringList* list = f.FeiertageThisMonth(&month, &year);
    std::vector<std::string> out;
    for (int i = 0; i < list->Count(); ++i)
        out.push_back(list->Strings(i));
    return out;
}

// Reads the computed table; the component keeps it to itself.
class InspectedFeiertage : public TFeiertage {
public:
    InspectedFeiertage() : TFeiertage(nullptr) {}
    int DayOfYear(int index) const { return holidayDayOfYear_[index]; }
    unsigned short Year() const { return holidayYear_; }
};

// The anonymous Gregorian algorithm (Meeus/Jones/Butcher), independent of Gauss's rule.
void ReferenceEaster(int y, int& month, int& day)
{
    // Example for 2024: a=10, b=20, c=24, h=4, l=5, m=0, so h+l-7m+114 = 123, which gives month
    // 123/31 = 3 and day 123%31+1 = 31, that is 31 March.
    int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
    int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    int m = (a + 11 * h + 22 * l) / 451;
    month = (h + l - 7 * m + 114) / 31;
    day = (h + l - 7 * m + 114) % 31 + 1;
}

struct MonthCase {
    unsigned short month, year;
    std::vector<std::string> lines;
};

} // namespace

TEST(Feiertage, MonthListsInTableOrder)
{
    // Each line reads "(day.month. ) name" without leading zeros, in the order the component lists
    // them, even for two holidays on one day as on 1.5.2008. A month without holidays, such as
    // July, gives an empty list.
    const std::vector<MonthCase> cases = {
        {12,
         2030,
         {"(24.12. ) Heiligabend", "(25.12. ) 1. Weihnachtstag", "(26.12. ) 2. Weihnachtstag",
          "(31.12. ) Silvester"}},
        {5,
         2008,
         {"(1.5. ) Maifeiertag", "(1.5. ) Himmelfahrt", "(12.5. ) Pfingstmontag", "(22.5. ) Fronleichnam"}},
        {3, 2008, {"(20.3. ) Gründonnerstag", "(21.3. ) Karfreitag", "(24.3. ) Ostermontag"}},
        {4, 1981, {"(16.4. ) Gründonnerstag", "(17.4. ) Karfreitag", "(20.4. ) Ostermontag"}},
        {4, 1954, {"(15.4. ) Gründonnerstag", "(16.4. ) Karfreitag", "(19.4. ) Ostermontag"}},
        {2, 2024, {"(12.2. ) Rosenmontag", "(14.2. ) Aschermittwoch"}},
        {6, 2011, {"(2.6. ) Himmelfahrt", "(13.6. ) Pfingstmontag", "(23.6. ) Fronleichnam"}},
        {7, 2011, {}},
        {7, 1900, {}},
        // Leap year: the fixed dates after February keep their day and month.
        {10, 2024, {"(3.10. ) Tag der Deutschen Einheit", "(31.10. ) Reformationstag"}},
        {8, 2024, {"(15.8. ) Mariä Himmelfahrt"}},
        {1, 2024, {"(1.1. ) Neujahrstag", "(6.1. ) Heil. Drei Könige"}},
    };
    for (const auto& c : cases) {
        TFeiertage f(nullptr);
        EXPECT_EQ(MonthLines(f, c.month, c.year), c.lines) << c.month << "/" << c.year;
    }
}

TEST(Feiertage, IsItHolydayFindsTheFirstMatchAndIgnoresTheTime)
{
    struct Case {
        int y, m, d;
        double time;
        const char* name;
    };
    // An empty name means no holiday. When two holidays share a date, the first case expects the
    // one listed first.
    const Case cases[] = {
        {2008, 5, 1, 0.0, "Maifeiertag"}, // also Himmelfahrt that year
        {2026, 12, 24, 0.75, "Heiligabend"},
        {2026, 1, 2, 0.0, ""},
        {2024, 8, 15, 0.0, "Mariä Himmelfahrt"},
        {2024, 10, 31, 0.5, "Reformationstag"},
        {2024, 10, 3, 0.0, "Tag der Deutschen Einheit"},
        {2024, 12, 31, 0.99, "Silvester"},
        {1899, 12, 24, 0.75, "Heiligabend"}, // negative date value with a time of day
        {2023, 8, 16, 0.0, ""},
    };
    TFeiertage f(nullptr);
    // Dates before 1900 have negative values (see the 1899 case), so the time of day is subtracted
    // there. The lookup must give the same name whatever the time of day.
    for (const auto& c : cases)
        EXPECT_EQ(f.IsItHolyday(EncodeDate(c.y, c.m, c.d).Val() + (c.y < 1900 ? -c.time : c.time)), c.name)
            << c.y << "-" << c.m << "-" << c.d;
}

TEST(Feiertage, EasterMatchesAnIndependentComputationForEveryGregorianYear)
{
    InspectedFeiertage f;
    // Runs from 1583, the first full Gregorian year, to 9999, the last year CalcHolidays accepts
    // according to the bad-years test.
    for (int year = 1583; year <= 9999; ++year) {
        f.CalcHolidays(static_cast<short>(year));
        int month, day;
        ReferenceEaster(year, month, day);
        const int expected =
            static_cast<int>(EncodeDate(year, month, day).Val() - EncodeDate(year, 1, 1).Val()) + 1;
        // Slot 5 lies two days before Easter, slot 6 one day after, slot 2 48 days before and slot
        // 10 60 days after. In 2024 Easter is day 91, so slot 2 is day 43, 12 February, the
        // Rosenmontag of the month test.
        ASSERT_EQ(f.DayOfYear(5) + 2, expected) << year;
        ASSERT_EQ(f.DayOfYear(6), expected + 1) << year;
        ASSERT_EQ(f.DayOfYear(2), expected - 48) << year;
        ASSERT_EQ(f.DayOfYear(10), expected + 60) << year;
    }
}

TEST(Feiertage, AnswersForTheYearAskedWhenYearsAlternate)
{
    TFeiertage f(nullptr);
    const std::vector<std::string> march2008 = {"(20.3. ) Gründonnerstag", "(21.3. ) Karfreitag",
                                                "(24.3. ) Ostermontag"};
    EXPECT_EQ(MonthLines(f, 3, 2008), march2008);
    EXPECT_EQ(f.IsItHolyday(EncodeDate(2011, 6, 2)), "Himmelfahrt");
    EXPECT_EQ(f.IsItHolyday(EncodeDate(2008, 5, 12)), "Pfingstmontag");
    EXPECT_EQ(MonthLines(f, 6, 2011).front(), "(2.6. ) Himmelfahrt");
    EXPECT_EQ(MonthLines(f, 3, 2008), march2008);

    // Each component keeps its own year.
    TFeiertage a(nullptr), b(nullptr);
    EXPECT_EQ(a.IsItHolyday(EncodeDate(1900, 4, 16)), "Ostermontag");
    EXPECT_EQ(b.IsItHolyday(EncodeDate(1981, 4, 20)), "Ostermontag");
    EXPECT_EQ(a.IsItHolyday(EncodeDate(1900, 4, 13)), "Karfreitag");
    EXPECT_EQ(b.IsItHolyday(EncodeDate(1981, 4, 17)), "Karfreitag");
}

TEST(Feiertage, BadYearsRaiseAndLeaveTableAndListAlone)
{
    InspectedFeiertage f;
    unsigned short month = 12, year = 2008;
    TStringList* list = f.FeiertageThisMonth(&month, &year);
    // Kept to show afterwards that none of the failing calls below rewrote the table.
    const int christmas = f.DayOfYear(13);

    // Years below 1 and above 9999 are tried for both the signed year of CalcHolidays and the
    // unsigned year of FeiertageThisMonth, up to its largest value.
    for (short bad : {short(0), short(-5), short(10000)})
        EXPECT_THROW(f.CalcHolidays(bad), EConvertError) << bad;
    for (unsigned short bad : {0, 10000, 65535}) {
        unsigned short m = 3, y = bad;
        EXPECT_THROW(f.FeiertageThisMonth(&m, &y), EConvertError) << bad;
    }
    // A date value one day past 9999-12-31, and one far below the first accepted day, must raise
    // as well.
    EXPECT_THROW(f.IsItHolyday(EncodeDate(9999, 12, 31).Val() + 1), EConvertError);
    EXPECT_THROW(f.IsItHolyday(-700000.0), EConvertError);

    EXPECT_EQ(f.Year(), 2008);
    EXPECT_EQ(f.DayOfYear(13), christmas);
    EXPECT_EQ(list->Count(), 4);
    EXPECT_EQ(list->Strings(0), "(24.12. ) Heiligabend");
}

TEST(Feiertage, MonthOutsideTheYearGivesAnEmptyList)
{
    TFeiertage f(nullptr);
    // Months outside 1..12 give an empty list instead of raising.
    for (unsigned short month : {0, 13, 65535})
        EXPECT_EQ(MonthLines(f, month, 2024).size(), 0u) << month;
}

TEST(Feiertage, OwnerDeletesTheComponentAndTheClassIsOnThePalette)
{
    auto* owner = new TComponent(nullptr);
    auto* f = new TFeiertage(owner);
    f->Name = "Feiertage1";
    ASSERT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(owner->Components(0), f);
    delete owner; // deletes f; a leak or double free shows under the sanitizers

    // Register puts the class on the palette page "Beispiele", whose entry can create a TFeiertage
    // through its factory.
    Feiertage::Register();
    const auto page = RegisteredComponents("Beispiele");
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].ClassName, "TFeiertage");
    std::unique_ptr<TComponent> made(page[0].Create(nullptr));
    EXPECT_NE(dynamic_cast<TFeiertage*>(made.get()), nullptr);
}
