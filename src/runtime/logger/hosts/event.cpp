// For hosts other than the plug-in, which does not select it: the event of a JSON line (event.h).
#include "runtime/logger/hosts/event.h"

namespace kelvane::logger {

std::string ObjectMarshaler::String() const {
  auto raw = MarshalJSON();
  return raw ? *raw : raw.error()->Error();
}

}  // namespace kelvane::logger
