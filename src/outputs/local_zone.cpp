/*
 * Converts between calendar fields and seconds since 1970, then uses that arithmetic for a fixed
 * offset and for the host's zone. daysFromCivil and civilOfSeconds undo each other and know
 * nothing of zones, so callers add or subtract the offset themselves. The host's zone relies on
 * the C library's localtime and mktime and derives its offset by comparing their fields with the
 * moment.
 */
#include "outputs/local_zone.h"

#include <ctime>

namespace fchron {

namespace {

constexpr std::int64_t secondsPerDay = 86400;

std::int64_t secondsOfCivil(const CivilTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * secondsPerDay + t.hour * 3600 + t.minute * 60 +
           t.second;
}

// C++ division rounds towards zero, which is wrong before 1970: -1 / 86400 is 0, but second -1
// belongs to day -1.
std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

}  // namespace

// Howard Hinnant's days_from_civil: the year counted from March, so that the leap day
// falls last.
std::int64_t daysFromCivil(int year, int month, int day) {
    // January and February count as the end of the year before.
    const std::int64_t y = year - (month <= 2);
    const std::int64_t era = floorDivide(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    // Days before the month, counted from March: November is month 8, (153 * 8 + 2) / 5 = 245, so
    // 28 November is day 272.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days; 719468 is the number of days from 1 March of year 0 to
    // 1 January 1970.
    return era * 146097 + dayOfEra - 719468;
}

CivilTime civilOfSeconds(std::int64_t seconds) {
    const std::int64_t days = floorDivide(seconds, secondsPerDay);
    // Between 0 and 86399 even for negative seconds, thanks to the rounding down.
    const std::int64_t inDay = seconds - days * secondsPerDay;
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDivide(z, 146097);
    const std::int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days before dividing by 365, so that the last day of an era, 146096,
    // still falls in year 399.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // The reverse of the month formula: day 272 gives 1362 / 153 = 8, November again.
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    CivilTime t;
    t.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    t.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2));
    t.hour = static_cast<int>(inDay / 3600);
    t.minute = static_cast<int>(inDay / 60 % 60);
    t.second = static_cast<int>(inDay % 60);
    return t;
}

std::optional<std::int64_t> FixedZone::momentOf(const CivilTime& local) const {
    // Local time less the offset is UTC: 09:15:41 at -18000 is 14:15:41.
    return secondsOfCivil(local) - offset_;
}

int HostLocalZone::offsetAt(std::int64_t moment) const {
    const std::time_t time = static_cast<std::time_t>(moment);
    // The C library may reuse this result at its next call, so the fields are copied out below at
    // once.
    const std::tm* local = std::localtime(&time);
    if (!local) {
        // A moment the library cannot break down is treated as UTC.
        return 0;
    }
    const CivilTime shown{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
                          local->tm_hour,        local->tm_min,     local->tm_sec};
    // The local fields read as if they were UTC, less the true moment, leave the offset.
    return static_cast<int>(secondsOfCivil(shown) - moment);
}

std::optional<std::int64_t> HostLocalZone::momentOf(const CivilTime& local) const {
    std::tm fields{};
    fields.tm_year = local.year - 1900;
    fields.tm_mon = local.month - 1;
    fields.tm_mday = local.day;
    fields.tm_hour = local.hour;
    fields.tm_min = local.minute;
    fields.tm_sec = local.second;
    fields.tm_isdst = -1;  // the zone says whether summer time was on
    const std::time_t moment = std::mktime(&fields);
    // mktime reports failure as -1; uploadMoment then falls back on the first run.
    if (moment == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(moment);
}

}  // namespace fchron
