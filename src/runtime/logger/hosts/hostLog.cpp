// For hosts other than the plug-in, which does not select them: the logger's JSON lines, its
// events, its rotating log file and the instances With derives (hostLog.h).
#include "runtime/logger/hosts/hostLog.h"

#include <optional>
#include <utility>

#include "json/encode.h"
#include "runtime/logger/hosts/jsonLine.h"
#include "runtime/logger/hosts/outputs.h"
#include "runtime/logger/hosts/recordWriter.h"
#include "runtime/logger/hosts/records.h"
#include "runtime/logger/hosts/rotatingFile.h"

namespace kelvane::logger {

struct jsonLines {
  logger::Service service;
  // Null when it could not be built, and then no JSON line is written.
  std::shared_ptr<recordWriter> records;
};

// What options attached to an instance.
struct attachments {
  std::optional<std::pair<std::string, DataValue>> data;
  context::Context ctx;  // whose resource the lines of the ordinary operations carry
};

namespace {

constexpr int64_t kMegabyte = 1024 * 1024;

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::shared_ptr<WriteCloser> OpenLogFile(Config& c) {
  if (c.MaxSize < 1) c.MaxSize = 20;
  if (c.MaxBackups < 1) c.MaxBackups = 5;
  if (c.MaxAge < 1) c.MaxAge = 30;
  RotatingFile::Settings s;
  s.path = ResolveFileName(c);
  s.maxBytes = c.MaxSize * kMegabyte;
  s.maxBackups = c.MaxBackups;
  s.maxAgeDays = c.MaxAge;
  s.compress = true;
  return std::make_shared<RotatingFile>(std::move(s));
}

std::shared_ptr<const jsonLines> NewJSONLines(const Config& c, std::shared_ptr<WriteCloser> out) {
  // A record writer that cannot be built leaves the JSON lines unwritten; the instance still
  // works.
  auto records = NewRecordWriter(c.Destination, c.LogLevel, std::move(out));
  return std::make_shared<const jsonLines>(
      jsonLines{Service{c.ServiceName, c.ServiceVersion, c.ServiceOwner, c.BuildNumber, c.CommitSHA,
                        c.BuildVersion, c.CurrentEnvironment},
                records ? std::move(*records) : nullptr});
}

std::unique_ptr<Log> With(const Log& log, const Options& options) {
  std::unique_ptr<Log> copy = hostAccess::copy(log);
  for (const Option& o : options) {
    if (o) o(*copy);
  }
  return copy;
}

void hostAccess::setData(Log& log, std::string key, const DataValue& value) {
  attachments changed = log.attached_ ? *log.attached_ : attachments{};
  changed.data.emplace(std::move(key), value);
  log.attached_ = std::make_shared<const attachments>(std::move(changed));
}

void hostAccess::setContext(Log& log, const context::Context& ctx) {
  attachments changed = log.attached_ ? *log.attached_ : attachments{};
  changed.ctx = ctx;
  log.attached_ = std::make_shared<const attachments>(std::move(changed));
}

void Log::writeJSON(const jsonLines& json, std::string_view file, int line, const LogLevel& level,
                    std::string_view transaction, const context::Context* ctx,
                    std::string_view message) {
  const json::Time t = now();
  if (!json.records || !json.records->Admit(ToRecordLevel(level), t)) return;
  Event event;
  event.Date = t;
  event.LogLevel = trimBlanks(level.name);
  event.Message = message;
  static const attachments none;
  const attachments& attached = attached_ ? *attached_ : none;
  if (attached.data) event.Data.insert(*attached.data);
  const Resource resource = ResourceFor(ctx ? *ctx : attached.ctx, transaction);
  json.records->Write(JSONLine(file, line, event, Host{hostName_}, json.service, resource));
}

void Log::writeEvent(std::string_view file, int line, const context::Context& ctx,
                     const logger::Event& event) {
  const std::shared_ptr<const lineState> state = line_.load();
  if (!state->json) {
    const LogContent content{event, ResourceFor(ctx, {})};
    auto text = json::MarshalCompact(content);
    writeText(*state, file, line, {}, event.LogLevel,
              text ? *text : utils::Sprintf("%+v", content));
    return;
  }
  const json::Time t = now();
  const jsonLines& json = *state->json;
  if (!json.records || !json.records->Admit(RecordLevel::Info, t)) return;
  Event stamped = event;
  stamped.Date = t;
  stamped.LogLevel = trimBlanks(event.LogLevel);
  json.records->Write(
      JSONLine(file, line, stamped, Host{hostName_}, json.service, ResourceFor(ctx, {})));
}

}  // namespace kelvane::logger
