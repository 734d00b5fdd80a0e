#include "runtime/logger/config.h"

#include <algorithm>

#include "utils/args.h"

namespace kelvane::logger {

const std::string& ResolveFileName(Config& c) {
  if (!c.FileName.empty()) return c.FileName;
  const std::string& process = utils::ProcessName();
  if (c.Name.empty()) c.Name = process;
  std::string base = process;
  if (c.Name != process) {
    std::string name = c.Name;
    std::erase(name, ' ');
    base += "-" + name;
  }
  base += ".log";
  const std::string& dir = utils::InvocationDir();
  c.FileName = dir.ends_with('/') ? dir + base : dir + "/" + base;
  return c.FileName;
}

}  // namespace kelvane::logger
