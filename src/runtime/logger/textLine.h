#pragma once
// The plain text form of a log line.
#include <string>
#include <string_view>

#include "json/time.h"

namespace kelvane::logger {

// The last directory and the file name of a source path: everything after the second-to-last
// "/", or the whole path when it has fewer than two.
std::string_view SourceFile(std::string_view path);

// Appends "YYYY/MM/DD hh:mm:ss.uuuuuu host service transaction dir/file:line: LEVEL message"
// in UTC, the fraction truncated, and a line feed unless the message already ends with one.
// An empty file names an unknown caller, written "????:0:".
void AppendTextLine(std::string& out, const json::Time& t, std::string_view host,
                    std::string_view service, std::string_view transaction, std::string_view file,
                    int line, std::string_view level, std::string_view message);

}  // namespace kelvane::logger
