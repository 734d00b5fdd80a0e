/*
 * Turns smartctl's self-test log into one record for its newest entry and tells a poller when to
 * stop waiting. The parser configuration keeps each row as one string, newestTestResult picks the
 * first row below the header, and parseSMARTTestValues cuts it into columns. testEnded then judges
 * the remaining column of that record.
 */
#include "collectors/smart/selfTestLog.h"

#include "procParser/splitLines.h"

namespace kelvane::collectors::smart {

// A line holds no newline, so splitting at one leaves the row whole in Values[0], where
// newestTestResult expects it.
procParser::Config selfTestLogConfig() {
  return procParser::Config{procParser::ModeSeparator, false, 0, "\n"};
}

std::vector<std::string> parseSMARTTestValues(std::string_view line) {
  enum { number, description, status, remaining, rest } state = number;
  std::string desc, stat;
  std::vector<std::string> out;
  bool mark = true;
  for (;;) {
    size_t at = line.find(' ');
    std::string_view piece = line.substr(0, at);
    if (mark) {
      mark = false;
    } else if (!procParser::TrimSpace(piece).empty()) {
      switch (state) {
        case number:
          out.emplace_back(piece);
          state = description;
          break;
        case description:
          // The first word never ends the description, although it too is upper-case: "Short
          // offline Completed without error 00%" gives "Short offline" and "Completed without
          // error".
          if (desc.empty()) {
            desc = piece;
          } else if (piece.front() >= 'A' && piece.front() <= 'Z') {
            out.push_back(desc);
            stat = piece;
            state = status;
          } else {
            desc.append(" ").append(piece);
          }
          break;
        case status:
          if (piece.find('%') != std::string_view::npos) {
            // The status is stored only once a word with "%" follows, so a row without one yields
            // at most two columns and fails the six-column check.
            out.push_back(stat);
            out.emplace_back(piece);
            state = remaining;
          } else {
            stat.append(" ").append(piece);
          }
          break;
        case remaining:
          out.emplace_back(piece);
          state = rest;
          break;
        case rest:
          out.emplace_back(piece);
          break;
      }
    }
    if (at == std::string_view::npos) return out;
    line.remove_prefix(at + 1);
  }
}

model::SMARTShortTestResults newestTestResult(const procParser::Data& data) {
  bool header = false;
  for (const auto& line : data.Lines) {
    if (line.Values.empty()) continue;
    bool isHeader = line.Values[0].find("Num ") != std::string::npos;
    if (!header || isHeader) {
      header = header || isHeader;
      continue;
    }
    auto columns = parseSMARTTestValues(line.Values[0]);
    if (columns.size() < 6) return {};
    return {columns[0], columns[1], columns[2], columns[3], columns[4], columns[5]};
  }
  return {};
}

bool testEnded(const model::SMARTShortTestResults& result) {
  auto remaining = procParser::TrimSpace(result.Remaining);
  return remaining.empty() || remaining == "00%";
}

}  // namespace kelvane::collectors::smart
