// Entry point: one run serves one request, or prints the build metadata.
#include <unistd.h>

#include <cstdlib>

#include "app/app.h"
#include "clar/serviceInit.h"
#include "main/factory.h"
#include "msgl/listener.h"
#include "runtime/logger/logger.h"
#include "runtime/util/args.h"
#include "utils/transaction.h"

namespace kelvane::main {
namespace {

factory dependencies;

Error pluginAction(const std::vector<std::string>&) {
  dependencies.GetServiceInit().SetupOsArgs("performance_agent_plugin_cfg.json",
                                            "performance_agent_plugin.log", util::ProcessArgs(), 1,
                                            2);
  auto listener = msgl::PerformanceListenerFactory{}.GetPerformanceListener(dependencies);
  auto result = listener->Process();
  utils::SetTransaction(result.context.TransactionID);
  return result.err;
}

void run() {
  logger::Config c;
  c.MaxSize = 10;
  c.MaxBackups = 5;
  c.ServiceName = "KELVANE";
  c.LogLevel = logger::LogLevel::INFO;
  c.Destination = logger::Destination::STDERR;
  auto created = logger::Create(c);
  if (created.err) {
    std::string line = created.err->Error() + "\n";
    (void)!::write(1, line.data(), line.size());
    return;
  }
  if (Error err = app::Create(pluginAction)) {
    created.log->Error(utils::Transaction(), "Unable to fetch Data",
                       "Unable to process Request %+v", err);
  }
}

}  // namespace
}  // namespace kelvane::main

int main(int argc, char** argv) {
  kelvane::util::SetProcessArgs(argc, argv);
  kelvane::main::run();
  // Late collector threads may still run: end without destroying statics under them.
  std::fflush(nullptr);
  std::_Exit(0);
}
