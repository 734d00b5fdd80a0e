#pragma once
// Reading a drive's self-test log (`smartctl -l selftest`).
#include <string>
#include <string_view>
#include <vector>

#include "model/smartRaidShortTestData.h"
#include "procParser/parser.h"

namespace kelvane::collectors::smart {

// Every non-empty line whole, trimmed.
procParser::Config selfTestLogConfig();

// The columns of a log row, "#" mark dropped: number, description, status, remaining,
// life time, then every further word. Description and status are runs of words; the status
// starts at the first word with an upper-case initial, the remaining column holds "%".
std::vector<std::string> parseSMARTTestValues(std::string_view line);

// The first entry after the header row ("Num "), the newest one; empty without a header, an
// entry, or six columns.
model::SMARTShortTestResults newestTestResult(const procParser::Data& data);

// A test is no longer awaited once its entry shows 00% remaining, or shows nothing.
bool testEnded(const model::SMARTShortTestResults& result);

}  // namespace kelvane::collectors::smart
