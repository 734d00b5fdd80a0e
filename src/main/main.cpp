// Entry point: one run serves one request, or prints the build metadata.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>

#include "app/app.h"
#include "app/commandLine.h"
#include "collectors/platform.h"
#include "config/configService.h"
#include "env/command.h"
#include "exception/exception.h"
#include "exception/fault.h"
#include "plugin/protocol/http/serverHTTP.h"
#include "routes/errorCodes.h"
#include "routes/listener.h"
#include "runtime/logger/logger.h"
#include "startup/fileNames.h"
#include "utils/args.h"
#include "utils/fdIO.h"
#include "utils/format.h"
#include "utils/standardIO.h"
#include "utils/transaction.h"

namespace kelvane::main {
namespace {

// One line for whoever starts the plug-in by hand and sees it wait.
void hintAtTerminal() {
  if (::isatty(STDIN_FILENO) != 1) return;
  (void)utils::WriteAll(STDERR_FILENO,
                        "morvath-kelvane reads one HTTP request from standard input (lines end "
                        "with CR LF); --request PATH makes one, --help lists the routes\n");
}

Error pluginAction(const std::vector<std::string>& rest,
                   const std::optional<std::string>& requestPath) {
  // Without --request the configuration and log names are at positions 1 and 2 of the whole
  // command line, whatever they hold; with it they are the first arguments besides the flag.
  std::vector<std::string> args = utils::ProcessArgs();
  if (requestPath) {
    args.resize(std::min<size_t>(args.size(), 1));
    args.insert(args.end(), rest.begin(), rest.end());
  }
  startup::FileNames& names = startup::GetFileNames();
  names.SetupOsArgs("performance_agent_plugin_cfg.json", "performance_agent_plugin.log", args, 1,
                    2);
  if (!requestPath) hintAtTerminal();
  // Lives to the process's end: late gatherings of the collection still use it.
  static routes::Wiring wiring{collectors::SystemPlatform(), config::NewFileConfigService(names)};
  routes::PerformanceListener listener(wiring);
  std::optional<utils::StringReader> made;
  if (requestPath) made.emplace(app::RequestFor(*requestPath, utils::GetTransactionID()));
  // One call for both, so that an error's stack is the same whichever way the request came.
  utils::Reader& in = made ? static_cast<utils::Reader&>(*made) : utils::StandardInput();
  auto result = listener.Process(in, utils::StandardOutput());
  utils::SetTransaction(result.context.TransactionID);
  return result.err;
}

// Whatever escapes the run becomes its error answer, unless something has gone to standard
// output already: the agent gets exactly one answer either way.
Error answerEscape() {
  exception::Crash crash = exception::CurrentCrash();
  Error err =
      exception::New(routes::ErrPluginMsgListener,
                     errors::New(utils::Sprintf("%v, StackTrace : %s", crash.what, crash.stack)));
  if (!utils::AnswerWritten()) {
    plugin::protocol::http::Server server(utils::StandardInput(), utils::StandardOutput());
    routes::SendErrorResponse(server, 500, nullptr, "", err);
  }
  return err;
}

void run(int argc, char** argv) {
  Error err;
  try {
    utils::SetProcessArgs(argc, argv);
    logger::Config c;
    c.MaxSize = 10;
    c.MaxBackups = 5;
    c.ServiceName = "KELVANE";
    c.LogLevel = logger::LogLevel::INFO;
    c.Destination = logger::Destination::STDERR;
    auto created = logger::Create(c);
    if (created.err) {
      std::string line = created.err->Error() + "\n";
      (void)utils::WriteAll(STDOUT_FILENO, line);
      return;
    }
    err = app::RunCommandLine(pluginAction);
  } catch (...) {
    err = answerEscape();
  }
  if (err) {
    logger::Get().Error(utils::Transaction(), "Unable to fetch Data",
                        "Unable to process Request %+v", err);
  }
}

}  // namespace
}  // namespace kelvane::main

int main(int argc, char** argv) {
  // A reader that went away makes the answer's write fail, and so does a file-size limit the
  // configuration's rewrite runs into: the failure is logged and answered instead.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    kelvane::main::run(argc, argv);
  } catch (...) {
    // Nothing is left to answer with (not even memory for a log line): still end orderly.
  }
  // Late collector threads may still run: end without destroying statics under them, and
  // without leaving the programs they started behind.
  kelvane::env::EndRunningCommands();
  std::fflush(nullptr);
  std::_Exit(0);
}
