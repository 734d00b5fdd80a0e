/*
 * Keeps the process's loggers in one map keyed by name, behind one mutex. The free functions copy
 * the caller's settings and forward to a single registry, which fills in a missing name, looks it
 * up and then creates, reconfigures or returns the instance. Entries are not removed or replaced
 * here, so a pointer or reference handed out stays valid while its settings change in place.
 */
#include "runtime/logger/logger.h"

#include <map>
#include <memory>
#include <mutex>

#include "exception/fault.h"
#include "utils/args.h"
#include "utils/format.h"

namespace kelvane::logger {
namespace {

class registry {
 public:
  // Calls createLocked without the mutex: no other thread can reach the registry until the static
  // in instances() is initialized.
  registry() {
    Config discard;
    discard.Name = kDiscardLogger;
    discard.Destination = Destination::DISCARD;
    createLocked(std::make_unique<Config>(std::move(discard)));
  }

  CreateResult Create(std::unique_ptr<Config> c) {
    std::lock_guard lock(mu_);
    return createLocked(std::move(c));
  }

  CreateResult Update(std::unique_ptr<Config> c) {
    std::lock_guard lock(mu_);
    // Filled before the lookup, or an empty name would miss the process's own instance.
    if (c->Name.empty()) c->Name = utils::ProcessName();
    auto it = byName_.find(c->Name);
    if (it == byName_.end()) return createLocked(std::move(c));
    it->second->Reconfigure(std::move(c));
    return {it->second.get(), nullptr};
  }

  Log& GetViaName(std::string_view name) {
    std::lock_guard lock(mu_);
    const std::string& process = utils::ProcessName();
    if (name.empty()) name = process;
    auto it = byName_.find(name);
    if (it != byName_.end()) return *it->second;
    if (name != process) {
      throw exception::Fault(utils::Sprintf("logger with Name: %s does not exist", name));
    }
    return *createLocked(std::make_unique<Config>()).log;
  }

 private:
  CreateResult createLocked(std::unique_ptr<Config> c) {
    if (c->LogFormat.empty()) c->LogFormat = kFormatText;
    if (c->Name.empty()) c->Name = utils::ProcessName();
    auto it = byName_.find(c->Name);
    if (it != byName_.end()) {
      const std::string& file = ResolveFileName(*c);
      return {it->second.get(),
              errors::New(utils::Sprintf("LoggerAlreadyInitialized for name :: %s and File :: %s",
                                         c->Name, file))};
    }
    // Copied out first, because the next line moves the settings away and the name is still needed
    // as the key.
    const std::string name = c->Name;
    auto instance = std::make_unique<Log>(std::move(c));
    instance->Start();
    Log* log = instance.get();
    byName_.emplace(name, std::move(instance));
    return {log, nullptr};
  }

  std::mutex mu_;
  // std::less<> lets find take a string_view without building a string.
  std::map<std::string, std::unique_ptr<Log>, std::less<>> byName_;
};

// Made on first use and never destroyed: lines may still be logged while statics go away.
registry& instances() {
  static registry* r = new registry();
  return *r;
}

}  // namespace

CreateResult Create(const Config& c) { return instances().Create(std::make_unique<Config>(c)); }

CreateResult Update(const Config& c) { return instances().Update(std::make_unique<Config>(c)); }

Log& Get() { return instances().GetViaName(utils::ProcessName()); }

Log& GetViaName(std::string_view name) { return instances().GetViaName(name); }

}  // namespace kelvane::logger
