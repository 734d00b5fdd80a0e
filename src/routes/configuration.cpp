// The configuration route: merges the request body into the configuration file.
#include "config/configService.h"
#include "exception/exception.h"
#include "json/decode.h"
#include "json/deserializerJSON.h"
#include "json/indentedSize.h"
#include "routes/answers.h"
#include "routes/errorCodes.h"
#include "routes/handlerFrame.h"
#include "routes/response.h"

namespace kelvane::routes {
namespace {

// The two iterator kinds reach their value differently; this pair lets copyMapValue work on the
// top-level map and on the JSON objects nested in it.
nlohmann::json& valueOf(config::ConfigMap::iterator it) { return it->second; }
nlohmann::json& valueOf(nlohmann::json::iterator it) { return *it; }

// Object members merge recursively; anything else replaces the current value whole. Putting a
// non-object over an object is a crash of the route, and nothing is written. The update's
// values move into the current content: a large update is held once, not twice.
template <class Object>
void copyMapValue(Object& current, nlohmann::json& update) {
  for (auto&& [key, value] : update.items()) {
    auto it = current.find(key);
    if (it != current.end() && valueOf(it).is_object()) {
      if (!value.is_object()) {
        throw exception::Fault("cannot merge a " + std::string(value.type_name()) +
                               " into the object under \"" + key + "\"");
      }
      copyMapValue(valueOf(it), value);
    } else {
      current[key] = std::move(value);
    }
  }
}

Error listenerError(Error inner) { return exception::New(ErrPluginMsgListener, inner); }

}  // namespace

HandleResult ConfigurationAnswer(RouteCall& call) {
  const Request& r = call.request;
  const auto& ctx = call.ctx;
  utils::StringReader none("");
  // What the merge writes is at most what a run reads; a larger update could only fail later,
  // after costing many times its size in memory.
  auto body = utils::ReadAll(r.Body ? *r.Body : none, json::kMaxFileBytes);
  if (!body) return HandleResult{nullptr, listenerError(body.error())};
  const std::string bound = std::to_string(json::kMaxFileBytes) + " bytes";
  if (body->size() > json::kMaxFileBytes) {
    return HandleResult{nullptr,
                        listenerError(errors::New("configuration update larger than " + bound +
                                                  ", the most the file may hold"))};
  }
  if (json::IndentedSizeAtLeast(*body) > json::kMaxFileBytes) {
    return HandleResult{
        nullptr, listenerError(errors::New("configuration update would be larger than " + bound +
                                           " in the file, the most it may hold"))};
  }
  auto update = json::ParseDocument(*body);
  body = std::string();
  if (!update) return HandleResult{nullptr, listenerError(update.error())};
  if (update->is_null()) *update = nlohmann::json::object();
  if (!update->is_object()) {
    return HandleResult{
        nullptr, listenerError(errors::New("configuration update must be a JSON object, not " +
                                           std::string(update->type_name())))};
  }
  auto& service = call.wiring.config;
  auto lock = service->LockPerfPluginConf();
  if (!lock) return HandleResult{nullptr, listenerError(lock.error())};
  auto current = service->GetPerfPluginConfMap();
  if (!current) return HandleResult{nullptr, listenerError(current.error())};
  copyMapValue(*current, *update);
  if (Error err = service->SetPerfPluginMap(*current)) {
    return HandleResult{nullptr, listenerError(err)};
  }
  return HandleResult{createResponseBody(R"({"result":"success"})", "", "", ctx.TransactionID),
                      nullptr};
}

}  // namespace kelvane::routes
