#pragma once
// A figure that could not be measured is answered with its neutral value (0, or left out), as a
// working machine that measured nothing is; the log tells the two apart.
#include <set>
#include <string>
#include <string_view>

#include "exception/error.h"
#include "runtime/logger/log.h"

namespace kelvane::collectors {

// The reason as one line: its white space runs made single blanks, cut after 200 bytes.
std::string oneLineReason(std::string_view text);

// Writes one WARN line per figure and source, however often it is noted: "<figure> not
// measured: <source> failed: <reason>".
class unmeasuredFigures {
 public:
  explicit unmeasuredFigures(logger::Log& log) : log_(log) {}
  void Note(std::string_view figure, std::string_view source, std::string_view reason);
  void Note(std::string_view figure, std::string_view source, const Error& reason) {
    Note(figure, source, reason ? std::string_view(reason->Error()) : std::string_view());
  }

 private:
  logger::Log& log_;
  std::set<std::string, std::less<>> noted_;
};

}  // namespace kelvane::collectors
