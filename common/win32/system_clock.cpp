#include "system_clock.h"

#include "pelorin_build_date.h"

namespace {

class SystemClock final : public ProgramTime {
public:
    uint64_t ticksMs() const override
    {
        return GetTickCount64();
    }
    uint64_t ticksUs() const override
    {
        static const int64_t frequency = [] {
            LARGE_INTEGER f;
            QueryPerformanceFrequency(&f);
            return static_cast<int64_t>(f.QuadPart);
        }();
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        // Whole seconds and the rest apart: a large count times a million would overflow.
        const int64_t count = now.QuadPart;
        return static_cast<uint64_t>(count / frequency * 1000000 +
                                     count % frequency * 1000000 / frequency);
    }
    CalendarTime utcNow() const override
    {
        SYSTEMTIME utc{};
        GetSystemTime(&utc);
        return calendarFrom(utc);
    }
    int localOffsetMinutes(const CalendarTime& utc) const override
    {
        const SYSTEMTIME asUtc = systemTimeFrom(utc);
        SYSTEMTIME local{};
        if (!SystemTimeToTzSpecificLocalTime(nullptr, &asUtc, &local))
            return 0;
        return static_cast<int>((msSinceEpoch(calendarFrom(local)) - msSinceEpoch(utc)) / 60000);
    }
    CalendarTime buildDate() const override
    {
        return thisBuildDate();
    }
};

}  // namespace

const ProgramTime& systemClock()
{
    static const SystemClock clock;
    return clock;
}

CalendarTime thisBuildDate()
{
    CalendarTime date{2000, 1, 1, 0, 0, 0, 0};
    buildDateFromYmd(PELORIN_BUILD_DATE_YMD, date);
    return date;
}

SYSTEMTIME systemTimeFrom(const CalendarTime& time)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(time.year);
    st.wMonth = static_cast<WORD>(time.month);
    st.wDay = static_cast<WORD>(time.day);
    st.wHour = static_cast<WORD>(time.hour);
    st.wMinute = static_cast<WORD>(time.minute);
    st.wSecond = static_cast<WORD>(time.second);
    st.wMilliseconds = static_cast<WORD>(time.milliseconds);
    // 1970-01-01 was a Thursday (4); days before it count down.
    const int64_t days =
        msSinceEpoch(CalendarTime{time.year, time.month, time.day, 0, 0, 0, 0}) / kMsPerDay;
    st.wDayOfWeek = static_cast<WORD>(((days + 4) % 7 + 7) % 7);
    return st;
}

CalendarTime calendarFrom(const SYSTEMTIME& time)
{
    return CalendarTime{time.wYear,   time.wMonth,  time.wDay,         time.wHour,
                        time.wMinute, time.wSecond, time.wMilliseconds};
}
