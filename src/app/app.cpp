#include "app/app.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/metadata.h"
#include "pluginUtils/standardIO.h"
#include "runtime/util/args.h"

namespace kelvane::app {

Error Create(const Execute& execute) {
  const Metadata& m = GetMetadata().metadata;
  const std::string& name = m.StringFileInfo.Filename;

  CLI::App cli(m.StringFileInfo.Description + "\n" + m.StringFileInfo.Copyright +
                   "\nCompiled: " + m.CompiledOn.RFC3339(),
               name);
  cli.set_help_flag("-h,--help", "show help");
  bool showVersion = false;
  cli.add_flag("-v,--version", showVersion, "print the version");
  std::vector<std::string> rest;
  cli.add_option("args", rest, "configuration file and log file");

  auto* version = cli.add_subcommand("Version", "Binary Version Information");
  version->group(m.StringFileInfo.ProductName);
  auto* help = cli.add_subcommand("help", "Shows a list of commands or help for one command");
  help->alias("h");

  std::vector<std::string> argv = util::ProcessArgs();
  std::vector<std::string> reversed(argv.rbegin(), argv.rend());
  if (!reversed.empty()) reversed.pop_back();  // position 0 is the program
  try {
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help() << std::flush;
    return nullptr;
  } catch (const CLI::ParseError& e) {
    std::cout << "Incorrect Usage: " << e.what() << "\n\n" << cli.help() << std::flush;
    return errors::New(e.what());
  }

  if (showVersion) {
    std::cout << name << " version " << m.StringFileInfo.ProductVersion << "\n" << std::flush;
    return nullptr;
  }
  if (*help) {
    // The whole program's help, not the help command's own.
    std::cout << cli.get_formatter()->make_help(&cli, name, CLI::AppFormatMode::Normal)
              << std::flush;
    return nullptr;
  }
  if (*version) {
    Error err = WriteVersion(pluginUtils::StandardIOWriterImpl{}.GetWriter());
    ::close(1);
    return err;
  }
  return execute(rest);
}

}  // namespace kelvane::app
