/*
 * Renders an object as its JSON, or as its error text.
 */
#include "runtime/logger/event.h"

namespace kelvane::logger {

std::string ObjectMarshaler::String() const {
  auto raw = MarshalJSON();
  return raw ? *raw : raw.error()->Error();
}

}  // namespace kelvane::logger
