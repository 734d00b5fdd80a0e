/*
 * Derives a logger's file path once and stores it in the configuration, so later calls return the
 * same path.
 */
#include "runtime/logger/config.h"

#include <algorithm>

#include "runtime/util/args.h"

namespace kelvane::logger {

const std::string& ResolveFileName(Config& c) {
  if (!c.FileName.empty()) return c.FileName;
  const std::string& process = util::ProcessName();
  if (c.Name.empty()) c.Name = process;
  std::string base = process;
  if (c.Name != process) {
    std::string name = c.Name;
    // With process "perf" and Name "My Log" the file becomes "perf-MyLog.log"; Name itself keeps
    // its blank.
    std::erase(name, ' ');
    base += "-" + name;
  }
  base += ".log";
  const std::string& dir = util::InvocationDir();
  c.FileName = dir.ends_with('/') ? dir + base : dir + "/" + base;
  return c.FileName;
}

}  // namespace kelvane::logger
