#include "dal/smartData/softwareRaid/checkSoftwareRAIDErrorState.h"

#include <re2/re2.h>

namespace kelvane::dal::softwareRaid {
namespace {

// Compiled on the route's first use, not at start-up. Member numbers ("sda1[0]"), counts
// ("[2/2]") and progress bars ("[==>...]") hold other characters and do not match.
const RE2& memberMapPattern() {
  static const RE2 re(R"(\[([\[\]U_\s]+)\])", RE2::Latin1);
  return re;
}

}  // namespace

bool checkSoftwareRAIDErrorState(std::string_view mdstat) {
  re2::StringPiece text(mdstat.data(), mdstat.size()), match;
  for (size_t pos = 0; memberMapPattern().Match(text, pos, text.size(), RE2::UNANCHORED, &match, 1);
       pos = match.end() - text.begin()) {
    if (match.find('_') != re2::StringPiece::npos) return true;
  }
  return false;
}

}  // namespace kelvane::dal::softwareRaid
