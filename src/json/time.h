#pragma once
// An instant with nanoseconds and the zone offset it is shown in; the default value is the
// zero time, the first instant of year 1 in UTC.
#include <cstdint>
#include <string>
#include <string_view>

#include "exception/error.h"

namespace kelvane::json {

// The calendar fields of an instant in the zone it is shown in.
struct CivilTime {
  int64_t year;
  unsigned month;  // 1..12
  unsigned day;    // 1..31
  int hour;
  int minute;
  int second;
};

struct Time {
  // Seconds since 1970-01-01T00:00:00Z; the zero time is year 1.
  static constexpr int64_t kZeroUnix = -62135596800;
  int64_t unixSeconds = kZeroUnix;
  int32_t nanos = 0;          // 0..999'999'999
  int32_t offsetSeconds = 0;  // offset of the zone the time is shown in; 0 shows as "Z"

  bool IsZero() const { return unixSeconds == kZeroUnix && nanos == 0; }
  // The current time in UTC.
  static Time NowUTC();
  // The current time in the local zone, with its offset.
  static Time NowLocal();
  // RFC 3339 with the fraction trimmed of trailing zeros (left out when zero).
  std::string RFC3339() const;
  // Computed here rather than by the C library, whose gmtime reads the zone file first.
  CivilTime Civil() const;

  friend bool operator==(const Time&, const Time&) = default;
};

// Reads the strict RFC 3339 form "YYYY-MM-DDThh:mm:ss[.fraction](Z|+hh:mm|-hh:mm)"; the offset
// is kept so that the time is written back as it was read. Digits past nanoseconds are cut.
Result<Time> ParseRFC3339(std::string_view text);

}  // namespace kelvane::json
