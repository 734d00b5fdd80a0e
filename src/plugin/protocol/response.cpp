#include "plugin/protocol/response.h"

#include "exception/fault.h"
#include "utils/base64.h"
#include "utils/format.h"

namespace kelvane::plugin::protocol {

namespace {
// The old body only serves as a diagnostic, so whatever could be read before a failure is kept.
std::string readWhatCanBeRead(utils::Reader& r) {
  std::string out;
  char buf[4096];
  for (;;) {
    auto n = r.Read(buf, sizeof buf);
    if (!n || *n == 0) return out;
    out.append(buf, *n);
  }
}
}  // namespace

void Response::SetError(ResponseStatus status, const Error& err) {
  if (!err) throw exception::Fault("Response::SetError called without an error");
  Status = status;
  Headers.SetKeyValue("Kavrin-Plugin-Error-Code", err->Error());
  Headers.SetKeyValue("Content-Type", "text/plain");
  std::string text = utils::Sprintf("%+v", err);
  if (Body) {
    text += "\nContent (Base64 Encoded):\n";
    text += utils::Base64Encode(readWhatCanBeRead(*Body));
  }
  Body = std::make_shared<utils::StringReader>(std::move(text));
}

}  // namespace kelvane::plugin::protocol
