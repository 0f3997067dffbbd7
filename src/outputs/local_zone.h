#pragma once

#include <cstdint>
#include <optional>

namespace fchron {

// A date and a time of day as a clock on the wall shows them, in no zone.
struct CivilTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The days from 1970-01-01 to a date of the proleptic Gregorian calendar, and back.
std::int64_t daysFromCivil(int year, int month, int day);
CivilTime civilOfSeconds(std::int64_t seconds);

// A time zone, for the times of the outputs: a call's date and time as the caller log
// has them are the host's local time, and a moment is written with its zone's offset.
class LocalZone {
  public:
    virtual ~LocalZone() = default;
    // The zone's offset from UTC at a moment (seconds since 1970, UTC), in seconds.
    virtual int offsetAt(std::int64_t moment) const = 0;
    // The moment a local date and time stands for, or nullopt where the zone has none.
    virtual std::optional<std::int64_t> momentOf(const CivilTime& local) const = 0;
};

// The host's own zone, as the C library knows it (TZ on POSIX, the system's setting on
// Windows).
class HostLocalZone : public LocalZone {
  public:
    int offsetAt(std::int64_t moment) const override;
    std::optional<std::int64_t> momentOf(const CivilTime& local) const override;
};

// A zone whose offset never changes: UTC, or a test's zone.
class FixedZone : public LocalZone {
  public:
    explicit FixedZone(int offsetSeconds = 0) : offset_(offsetSeconds) {}
    int offsetAt(std::int64_t) const override { return offset_; }
    std::optional<std::int64_t> momentOf(const CivilTime& local) const override;

  private:
    int offset_;
};

}  // namespace fchron
