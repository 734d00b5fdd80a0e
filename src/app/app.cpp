/*
 * Turns the process's arguments into one action and carries it out. ParseCommandLine decides what
 * was asked for, and the switch either calls the plug-in action with the remaining arguments or
 * prints help, a usage problem or version data. Metadata is fetched only in the printing branches,
 * so a plug-in run does not pay for decoding it. The Error returned is that of the action or of
 * the print.
 */
#include "app/app.h"

#include <unistd.h>

#include "app/commandLine.h"
#include "app/metadata.h"
#include "runtime/util/args.h"
#include "utils/standardIO.h"

namespace kelvane::app {
namespace {

std::string helpText(const Metadata& m) {
  const StringFileInfo& s = m.StringFileInfo;
  return s.Description + "\n" + s.Copyright + "\nCompiled: " + m.CompiledOn.RFC3339() +
         "\nUsage: " + s.Filename +
         " [OPTIONS] [args...] [SUBCOMMAND]\n"
         "\n"
         "Positionals:\n"
         "  args TEXT ...               configuration file and log file\n"
         "\n"
         "Options:\n"
         "  -h,--help                   show help\n"
         "  -v,--version                print the version\n"
         "\n" +
         s.ProductName +
         ":\n"
         "  Version                     Binary Version Information\n"
         "\n"
         "Subcommands:\n"
         "  help, h                     Shows a list of commands or help for one command\n\n";
}

Error print(const std::string& text) { return utils::StandardOutput().Write(text); }

}  // namespace

Error Create(const Execute& execute) {
  const std::vector<std::string>& argv = util::ProcessArgs();
  // Position 0 is the program.
  CommandLine line = ParseCommandLine(
      std::vector<std::string>(argv.empty() ? argv.end() : argv.begin() + 1, argv.end()));
  switch (line.action) {
    case CommandLine::Action::Run:
      return execute(line.rest);
    case CommandLine::Action::Help:
      return print(helpText(GetMetadata().metadata));
    case CommandLine::Action::Usage:
      // The usage problem is the error to report; a failed print of the help adds nothing to it.
      (void)print("Incorrect Usage: " + line.problem + "\n\n" + helpText(GetMetadata().metadata));
      return errors::New(line.problem);
    case CommandLine::Action::VersionFlag: {
      const StringFileInfo& s = GetMetadata().metadata.StringFileInfo;
      return print(s.Filename + " version " + s.ProductVersion + "\n");
    }
    case CommandLine::Action::VersionCommand: {
      // The record must be written before descriptor 1 is closed, and its result is kept in err to
      // be returned afterwards.
      Error err = WriteVersion(utils::StandardOutput());
      ::close(1);
      return err;
    }
  }
  // Every named action returns above, so this is reached only for a value outside the enumeration.
  return nullptr;
}

}  // namespace kelvane::app
