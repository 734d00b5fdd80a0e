/*
 * Converts between Unix seconds and calendar fields with integer arithmetic, and reads and writes
 * RFC 3339 text on top of that. A Time holds the UTC instant and, separately, the offset it is
 * shown in: Civil adds the offset before splitting into fields, and ParseRFC3339 subtracts it
 * after joining them. RFC3339 formats what Civil returns, so text survives a round trip only while
 * civilFromDays and daysFromCivil stay exact inverses.
 */
#include "json/time.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace kelvane::json {
namespace {

// Civil date from days since 1970-01-01 (proleptic Gregorian), valid far before year 1.
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  // Counts from 0000-03-01 instead, so that a leap day is the last day of its year and shifts no
  // later month. Day 0 becomes 719468, which is era 4, year 369 of it, day 306 from March:
  // 1970-01-01.
  z += 719468;
  // Division truncates toward zero, so negative values are lowered first to round down; this keeps
  // doe within 0..146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far, so that dividing by 365 gives the year. The last term
  // keeps day 146096 in year 399 instead of 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year that began in the previous calendar year.
  y += m <= 2;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The month must be 1..12, since it indexes the table unchecked.
int daysIn(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Rounds down where plain division rounds toward zero: second -1 falls on day -1, which leaves
// Civil 86399 seconds, 23:59:59.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

Time Time::NowUTC() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return Time{ts.tv_sec, static_cast<int32_t>(ts.tv_nsec), 0};
}

Time Time::NowLocal() {
  Time t = NowUTC();
  time_t secs = t.unixSeconds;
  struct tm local;
  localtime_r(&secs, &local);
  t.offsetSeconds = static_cast<int32_t>(local.tm_gmtoff);
  return t;
}

CivilTime Time::Civil() const {
  int64_t local = unixSeconds + offsetSeconds;
  int64_t days = floorDiv(local, 86400);
  int secs = static_cast<int>(local - days * 86400);
  CivilTime c{};
  civilFromDays(days, c.year, c.month, c.day);
  c.hour = secs / 3600;
  c.minute = secs / 60 % 60;
  c.second = secs % 60;
  return c;
}

std::string Time::RFC3339() const {
  CivilTime c = Civil();
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d",
                        static_cast<long long>(c.year), c.month, c.day, c.hour, c.minute, c.second);
  std::string out(buf, n);
  if (nanos != 0) {
    std::snprintf(buf, sizeof buf, ".%09d", nanos);
    std::string frac(buf);
    while (frac.back() == '0') frac.pop_back();
    out += frac;
  }
  if (offsetSeconds == 0) {
    out += 'Z';
  } else {
    // The sign is written separately, so the split works on the magnitude: -19800 gives 330
    // minutes, "-05:30".
    int off = std::abs(offsetSeconds) / 60;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", offsetSeconds < 0 ? '-' : '+', off / 60,
                  off % 60);
    out += buf;
  }
  return out;
}

Result<Time> ParseRFC3339(std::string_view s) {
  auto bad = [&] {
    return Fail(errors::New("parsing time \"" + std::string(s) + "\": not RFC 3339"));
  };
  // Shared by all field calls and tested after a group of them. A failed field returns its
  // minimum, so a bad month still gives daysIn a usable 1.
  bool ok = true;
  // Fixed-width decimal field within [min, max].
  auto field = [&](size_t pos, size_t len, int min, int max) {
    int x = 0;
    for (size_t k = pos; k < pos + len; ++k) {
      if (!isDigit(s[k])) {
        ok = false;
        return min;
      }
      x = x * 10 + (s[k] - '0');
    }
    if (x < min || x > max) {
      ok = false;
      return min;
    }
    return x;
  };
  // Must come before the first field call, which indexes s without a bounds check.
  if (s.size() < 19) return bad();
  int year = field(0, 4, 0, 9999);
  int month = field(5, 2, 1, 12);
  int day = field(8, 2, 1, daysIn(month, year));
  int hour = field(11, 2, 0, 23);
  int minute = field(14, 2, 0, 59);
  int second = field(17, 2, 0, 59);
  if (!ok || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') {
    return bad();
  }
  std::string_view rest = s.substr(19);
  int32_t nanos = 0;
  // A point without a digit after it stays in rest, and the zone check below refuses it.
  if (rest.size() >= 2 && rest[0] == '.' && isDigit(rest[1])) {
    size_t n = 1;
    for (; n < rest.size() && isDigit(rest[n]); ++n) {
      if (n <= 9) nanos = nanos * 10 + (rest[n] - '0');
    }
    // Scales a short fraction to nanoseconds: ".25" leaves n at 3 and nanos at 25, and seven steps
    // make 250000000.
    for (size_t k = n; k <= 9; ++k) nanos *= 10;
    rest.remove_prefix(n);
  }
  int32_t offset = 0;
  if (rest != "Z") {
    if (rest.size() != 6 || (rest[0] != '+' && rest[0] != '-') || rest[3] != ':') return bad();
    size_t at = s.size() - 6;
    int oh = field(at + 1, 2, 0, 23);
    int om = field(at + 4, 2, 0, 59);
    if (!ok) return bad();
    offset = (oh * 60 + om) * 60 * (rest[0] == '-' ? -1 : 1);
  }
  int64_t local =
      daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
      hour * 3600 + minute * 60 + second;
  return Time{local - offset, nanos, offset};
}

}  // namespace kelvane::json
