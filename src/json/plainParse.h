#pragma once
// A short cut for the documents this system mostly reads (its configuration): ASCII text whose
// numbers are small integers. The library's reader spends about a hundred instructions a byte,
// which on a process started per request is a fifth of the whole answer.
#include <nlohmann/json.hpp>
#include <string_view>

namespace kelvane::json::detail {

// Feeds sax the events of text, exactly as the library's reader would, when text is a plain
// document: printable ASCII (and white space) only, strings without "\u" escapes, numbers that
// are integer literals of at most 18 digits. Returns false when text is anything else, valid or
// not, or when sax refuses an event; sax may then have seen some events, and the library's reader
// must decide on a fresh one.
bool ParsePlain(std::string_view text, nlohmann::json_sax<nlohmann::json>& sax);

}  // namespace kelvane::json::detail
