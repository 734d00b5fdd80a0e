#pragma once
// The up-time and crash-count one-liners of the software-RAID and reboot records, told apart by
// what they run rather than by their wording: rewording one with the same effect fails no unit
// test. The end-to-end tests run the real lines against fake tools and check their effect.
#include <regex>
#include <string>

#include "support/fakeEnv.h"

namespace kelvane::testing {

// What FakeEnv::askedFor records for each of them.
inline const std::string kAskedUptimeSeconds = "seconds since boot";
inline const std::string kAskedUptimeInWords = "uptime in words";
inline const std::string kAskedCrashCount = "crashes this month";

namespace detail {
// A command word: at the start, or after a blank, a pipe, a list separator or a substitution.
inline bool runs(const std::string& line, const std::string& pattern) {
  return std::regex_search(line, std::regex(R"((^|[\s|;&(`]))" + pattern));
}
}  // namespace detail

// Reads the seconds since boot from /proc/uptime.
inline bool ReadsUptimeSeconds(const std::string& line) {
  return line.find("/proc/uptime") != std::string::npos;
}

// `uptime -p`: "up 3 days, 4 hours".
inline bool PrintsUptimeInWords(const std::string& line) {
  return detail::runs(line, R"(uptime\s+(-p|--pretty)\b)");
}

// Counts the crash lines that `last -x` lists for the month `date` names.
inline bool CountsThisMonthsCrashes(const std::string& line) {
  return detail::runs(line, R"(last\s+([^|;&]*\s)?(-\w*x\w*|--system)\b)") &&
         std::regex_search(line, std::regex("crash", std::regex::icase)) &&
         detail::runs(line, R"(date\b)");
}

inline void AnswerUptimeSeconds(FakeEnv& env, env::CommandOutput out) {
  env.SetCommandMatching(kAskedUptimeSeconds, ReadsUptimeSeconds, std::move(out));
}
inline void AnswerUptimeInWords(FakeEnv& env, env::CommandOutput out) {
  env.SetCommandMatching(kAskedUptimeInWords, PrintsUptimeInWords, std::move(out));
}
inline void AnswerCrashCount(FakeEnv& env, env::CommandOutput out) {
  env.SetCommandMatching(kAskedCrashCount, CountsThisMonthsCrashes, std::move(out));
}

}  // namespace kelvane::testing
