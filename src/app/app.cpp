/*
 * Turns the process's arguments into one action and carries it out. RunCommandLine leaves the
 * reading of the arguments to ParseCommandLine and switches on the action it gets back; the other
 * fields are used only by the actions they belong to. The build metadata is fetched only in the
 * branches that print a help text or a version, so a plug-in run goes straight to the callback.
 * Problems come back as an Error, and null means success.
 */
#include "app/app.h"

#include <unistd.h>

#include <algorithm>

#include "app/commandLine.h"
#include "app/metadata.h"
#include "collectors/routeList.h"
#include "utils/args.h"
#include "utils/standardIO.h"

namespace kelvane::app {
namespace {

// Each route's configuration key and the path it has when the configuration names none.
std::string routeLines() {
  std::string lines;
  auto add = [&](std::string_view key, std::string_view defaultPath) {
    std::string line = "  " + std::string(key);
    // Pads the key to column 30 but keeps at least one blank: a 10-character key makes 12 with its
    // indent and grows to 30, while a 28-character key makes 30 and grows to 31.
    line.resize(std::max<size_t>(line.size() + 1, 30), ' ');
    lines += line + (defaultPath.empty() ? "no default path" : std::string(defaultPath)) + "\n";
  };
  for (const collectors::RouteLine& line : collectors::kRouteLines) add(line.key, line.path);
  return lines;
}

std::string helpText(const Metadata& m) {
  const StringFileInfo& s = m.StringFileInfo;
  // The doubled backslashes in the printf example come out as single ones, so a user can copy that
  // command into a shell as it stands.
  return s.Description + "\n" + s.Copyright + "\nCompiled: " + m.CompiledOn.RFC3339() +
         "\nUsage: " + s.Filename +
         " [OPTIONS] [configuration [log]] [SUBCOMMAND]\n"
         "\n"
         "Reads one HTTP/1.x request from standard input, writes one HTTP/1.1 answer to standard\n"
         "output and the log to standard error, and exits with status 0. The request line and\n"
         "every header line end with CR LF, and an empty line ends the header:\n"
         "  printf 'GET /performance/memory HTTP/1.1\\r\\nX-Request-Id: t-1\\r\\n\\r\\n' |\n"
         "    " +
         s.Filename +
         " performance_agent_plugin_cfg.json\n"
         "\n"
         "Positionals:\n"
         "  configuration               configuration file (default: "
         "performance_agent_plugin_cfg.json)\n"
         "  log                         log file, recorded only: the log goes to standard error\n"
         "\n"
         "Options:\n"
         "  -h,--help                   show help\n"
         "  -v,--version                print the version\n"
         "  --request PATH              answer GET PATH, with a fresh X-Request-Id, instead of\n"
         "                              reading a request from standard input\n"
         "\n"
         "Routes, by their key under \"pluginPath\" in the configuration, with the path they\n"
         "have when it names none:\n" +
         routeLines() + "\n" + s.ProductName +
         ":\n"
         "  Version                     Binary Version Information\n"
         "\n"
         "Subcommands:\n"
         "  help, h                     Shows a list of commands or help for one command\n\n";
}

// Hands back the error of the write, so help or version text that could not be written makes the
// command fail.
Error print(const std::string& text) { return utils::StandardOutput().Write(text); }

}  // namespace

Error RunCommandLine(const Execute& execute) {
  // With an empty list both iterators below are the end, which gives no arguments; stepping one
  // past the beginning would be undefined there.
  const std::vector<std::string>& argv = utils::ProcessArgs();
  // Position 0 is the program.
  CommandLine line = ParseCommandLine(
      std::vector<std::string>(argv.empty() ? argv.end() : argv.begin() + 1, argv.end()));
  // An action added without a case here would drop to the null return at the end and pass for
  // success.
  switch (line.action) {
    case CommandLine::Action::Run:
      return execute(line.rest, line.requestPath);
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
      // The result is kept before descriptor 1 is closed. Nothing in the process can write to
      // standard output after that, so any further output belongs before the close.
      Error err = WriteVersion(utils::StandardOutput());
      ::close(1);
      return err;
    }
  }
  return nullptr;
}

}  // namespace kelvane::app
