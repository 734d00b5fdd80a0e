#include "model/logLevel.h"

#include <array>
#include <cctype>

namespace kelvane::model {

// Constant-initialised, so they are usable from any other static initialiser at no start-up cost.
// clang cannot evaluate libstdc++ 12's strings at compile time: there (the fuzz build) they are
// initialised at start-up, and no static initialiser reads them.
#if defined(__clang__) && defined(_GLIBCXX_RELEASE) && _GLIBCXX_RELEASE < 13
#define KELVANE_CONSTINIT
#else
#define KELVANE_CONSTINIT constinit
#endif
KELVANE_CONSTINIT const LogLevel LogLevel::OFF{0, "OFF   ", "\"OFF\""};
KELVANE_CONSTINIT const LogLevel LogLevel::FATAL{10, "FATAL ", "\"FATAL\""};
KELVANE_CONSTINIT const LogLevel LogLevel::ERROR{20, "ERROR ", "\"ERROR\""};
KELVANE_CONSTINIT const LogLevel LogLevel::WARN{30, "WARN  ", "\"WARN\""};
KELVANE_CONSTINIT const LogLevel LogLevel::INFO{40, "INFO  ", "\"INFO\""};
KELVANE_CONSTINIT const LogLevel LogLevel::DEBUG{50, "DEBUG ", "\"DEBUG\""};
KELVANE_CONSTINIT const LogLevel LogLevel::TRACE{60, "TRACE ", "\"TRACE\""};

KELVANE_CONSTINIT const Destination Destination::FILE{1, "\"FILE\""};
KELVANE_CONSTINIT const Destination Destination::STDOUT{2, "\"STDOUT\""};
KELVANE_CONSTINIT const Destination Destination::STDERR{3, "\"STDERR\""};
KELVANE_CONSTINIT const Destination Destination::DISCARD{4, "\"DISCARD\""};
KELVANE_CONSTINIT const Destination Destination::MEMORY{2, "\"MEMORY\""};

namespace {

// The raw JSON text without surrounding white space, in capitals.
std::string normalise(std::string_view raw) {
  size_t b = 0, e = raw.size();
  while (b < e && std::isspace(static_cast<unsigned char>(raw[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(raw[e - 1]))) --e;
  std::string out(raw.substr(b, e - b));
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Result<std::string> LogLevel::MarshalJSON() const {
  if (value.empty()) return Fail(errors::New("log level is not set"));
  return value;
}

kelvane::Error LogLevel::UnmarshalJSON(std::string_view raw) {
  const std::string text = normalise(raw);
  for (const LogLevel* l : {&OFF, &FATAL, &ERROR, &WARN, &INFO, &DEBUG, &TRACE}) {
    if (text == l->value) {
      *this = *l;
      return nullptr;
    }
  }
  *this = INFO;
  return nullptr;
}

Result<std::string> Destination::MarshalJSON() const {
  if (value.empty()) return Fail(errors::New("log destination is not set"));
  return value;
}

kelvane::Error Destination::UnmarshalJSON(std::string_view raw) {
  const std::string text = normalise(raw);
  for (const Destination* d : {&FILE, &STDOUT, &STDERR, &DISCARD}) {
    if (text == d->value) {
      *this = *d;
      return nullptr;
    }
  }
  *this = FILE;
  return nullptr;
}

}  // namespace kelvane::model
