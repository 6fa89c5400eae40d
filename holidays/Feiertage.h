#pragma once
// TFeiertage: the days of 19 German holidays and observances of a year, the movable ones
// counted from Easter Sunday; lists a month's holidays and tells whether a date is one.
#include "vcl/Classes.h"
#include "vcl/DateUtils.h"

#include <string>

class TFeiertage : public TComponent {
public:
    static constexpr int HolidayCount = 19;

    explicit TFeiertage(TComponent* Owner);
    ~TFeiertage() override;

    void CalcHolidays(short Year);
    // The list belongs to the component; the next call empties and refills it.
    TStringList* FeiertageThisMonth(unsigned short* Month, unsigned short* Year);
    std::string IsItHolyday(TDateTime Date);

protected:
    TDateTime holidayDate_;
    TStringList* holidayList_ = nullptr;
    unsigned short decodedYear_ = 0;
    unsigned short decodedMonth_ = 0;
    unsigned short decodedDay_ = 0;
    int holidayDayOfYear_[HolidayCount] = {};
    std::string holidayName_[HolidayCount];
    unsigned short holidayYear_ = 0;
};

namespace Feiertage {
void Register();
}
