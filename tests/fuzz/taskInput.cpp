// The process route's task input: base64 text of a JSON document. Input: a settings byte, then
// either the body as sent (even settings) or a document that is sent base64-encoded, with line
// breaks every (settings / 2) characters (odd settings).
#include "routes/taskInput.h"

#include "fuzzKit.h"
#include "utils/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  std::string_view text = fuzz::Text(data, size);
  uint8_t settings = fuzz::TakeByte(text);
  std::string body(text);
  if (settings & 1) {
    std::string encoded = utils::Base64Encode(text);
    auto decoded = utils::Base64Decode(encoded);
    FUZZ_CHECK(decoded && *decoded == text, "base64 does not read back what it wrote", encoded);
    size_t width = settings / 2;
    body.clear();
    for (size_t i = 0; i < encoded.size(); ++i) {
      if (width && i && i % width == 0) body += (i / width) % 2 ? "\r\n" : "\n";
      body += encoded[i];
    }
  }

  model::WebhookScheduleTask task;
  if (routes::transformTaskInput(body, task)) return 0;
  // What was read is sent again, encoded as the agent would, and must read the same.
  std::string written = fuzz::CheckRoundTrip(task);
  model::WebhookScheduleTask again;
  Error err = routes::transformTaskInput(utils::Base64Encode(written), again);
  FUZZ_CHECK(!err, "a written task does not read", written);
  auto rewritten = json::Marshal(again);
  FUZZ_CHECK(rewritten && *rewritten == written, "a written task reads differently", written);
  return 0;
}
