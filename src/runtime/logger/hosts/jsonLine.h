#pragma once
// For hosts other than the plug-in, which does not select it: the JSON form of a log line.
#include <string>
#include <string_view>

#include "runtime/logger/hosts/event.h"
#include "runtime/logger/hosts/records.h"

namespace kelvane::logger {

// One compact JSON object and a line feed, holding in this order "Caller" ("dir/file:line", or
// "????:0" for an empty file, an unknown caller), "Event", "Host", "Service" and "Resource", each
// record under its JSON-line keys. A value that cannot be written as JSON is written as the text
// of the error, so the line always goes out.
std::string JSONLine(std::string_view file, int line, const Event& event, const Host& host,
                     const Service& service, const Resource& resource);

}  // namespace kelvane::logger
