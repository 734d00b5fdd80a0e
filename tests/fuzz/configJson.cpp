// The configuration file's reader: JSON text bound to the configuration record, and read as the
// generic map that the configuration route merges into and writes back. A plain document that
// the short cut reads must come out exactly as the library reads it.
#include "../json/libraryDocument.h"
#include "config/configFile.h"
#include "config/perfPluginConfig.h"
#include "fuzzKit.h"
#include "json/deserializerJSON.h"
#include "json/plainParse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  std::string_view text = fuzz::Text(data, size);
  nlohmann::json plain;
  json::detail::domSax sax(plain);
  if (json::detail::ParsePlain(text, sax)) {
    auto library = nlohmann::json::parse(text, nullptr, false);
    FUZZ_CHECK(!library.is_discarded(), "a plain document the library refuses");
    FUZZ_CHECK(json::detail::sameTyped(plain, library), "a plain document read differently",
               plain.dump() + "\n--- the library ---\n" + library.dump());
  }

  config::PerfPluginConfig cfg;
  if (!json::ReadString(&cfg, text)) {
    // An unset level has no written form; wherever it is consulted it counts as INFO.
    if (!cfg.LogLevel.IsSet()) cfg.LogLevel = model::LogLevel::INFO;
    fuzz::CheckRoundTrip(cfg);
  }

  config::ConfigMap content;
  Error err = json::ReadString(&content, text);
  if (!err) fuzz::CheckRoundTrip(content);
  return 0;
}
