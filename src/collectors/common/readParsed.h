#pragma once
// Reading a source and parsing it: the two steps every collector takes for a file or a program.
#include <cstddef>
#include <string>
#include <vector>

#include "collectors/platform.h"

namespace kelvane::collectors {

// The most of a /proc text that is read: the largest a busy host shows (net/dev with tens of
// thousands of interfaces, diskstats with as many devices) holds a few MiB.
inline constexpr size_t kMaxProcTextBytes = size_t{16} << 20;

// Opens the /proc text and parses it, up to kMaxProcTextBytes; an open error comes back
// unchanged and nothing is parsed. The file is closed on every path.
Result<procParser::Data> ReadParsedFile(const Platform& platform, const procParser::Config& c,
                                        const std::string& path);

// Runs the command and parses its standard output. A failed run (by the capture rule) comes
// back with its error unchanged and the output unparsed. The output stream is closed on every
// path.
Result<procParser::Data> RunParsedCommand(const Platform& platform, const procParser::Config& c,
                                          const std::string& name,
                                          const std::vector<std::string>& args);

}  // namespace kelvane::collectors
