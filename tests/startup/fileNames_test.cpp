/*
 * Checks how configuration path, log path and executable directory are derived from the argument
 * list, and that all callers share one instance. The cases run on that instance one after another,
 * so each setup must fully replace the previous values.
 */
#include "startup/fileNames.h"

#include <gtest/gtest.h>

namespace kelvane::startup {
namespace {

TEST(FileNames, FileNamesFromArgumentPositionsAndTheExecutablesDirectory) {
  struct Case {
    std::vector<std::string> args;
    const char* config;
    const char* log;
    const char* executable;
  };
  const Case cases[] = {
      {{"./morvath-kelvane"}, "default.json", "default.log", "."},
      {{"morvath-kelvane", "", "run.log"}, "default.json", "run.log", "."},
      {{"/opt/agent/bin/morvath-kelvane", "/etc/cfg.json"},
       "/etc/cfg.json",
       "default.log",
       "/opt/agent/bin"},
      {{"/morvath-kelvane"}, "default.json", "default.log", "/"},
      {{"a//b/./c/../morvath-kelvane"}, "default.json", "default.log", "a/b"},
      {{"../../bin/morvath-kelvane"}, "default.json", "default.log", "../../bin"},
      {{"/a/../../morvath-kelvane"}, "default.json", "default.log", "/"},
      {{"dir/../morvath-kelvane"}, "default.json", "default.log", "."},
  };
  FileNames& init = GetFileNames();
  for (const Case& c : cases) {
    // The last two numbers are the argument positions of the configuration and log file names.
    init.SetupOsArgs("default.json", "default.log", c.args, 1, 2);
    EXPECT_EQ(init.GetConfigPath(), c.config) << c.args[0];
    EXPECT_EQ(init.GetLogFilePath(), c.log) << c.args[0];
    // The directory is simplified as text: "a//b/./c/.." becomes "a/b", and ".." above the root is
    // dropped.
    EXPECT_EQ(init.GetExecutablePath(), c.executable) << c.args[0];
  }
}

TEST(FileNames, OneSharedInstance) { EXPECT_EQ(&GetFileNames(), &GetFileNames()); }

}  // namespace
}  // namespace kelvane::startup
