#pragma once
// What every fuzz target shares: checks that stop the run, the input cut into sections, an Env
// that answers from those sections, readers that hand text out in pieces, and the JSON round
// trip that every written document must pass.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "collectors/platform.h"
#include "env/env.h"
#include "exception/error.h"
#include "json/decode.h"
#include "json/encode.h"
#include "procParser/parser.h"
#include "utils/stream.h"

namespace kelvane::fuzz {

// Ends the run with the message; libFuzzer keeps the input as a crash.
[[noreturn]] void Stop(std::string_view what, std::string_view detail = {});

// Stops the run when cond does not hold; the detail is only built then.
#define FUZZ_CHECK(cond, what, ...)                                      \
  do {                                                                   \
    if (!(cond)) ::kelvane::fuzz::Stop(what __VA_OPT__(, ) __VA_ARGS__); \
  } while (0)

// Logs go nowhere, at the most verbose level so that every log line is still formatted.
void QuietLogs();

// The input as text.
inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Sections of the input split at kSectionBreak; the seed corpora join their fixtures with it.
inline constexpr char kSectionBreak = '\x1e';
std::vector<std::string> Sections(std::string_view data);

// Takes the first byte of the input as settings; 0 when there is none.
uint8_t TakeByte(std::string_view& data);

// Every file opened and every program run takes the next section of the input, in the order
// asked; once they run out, files are missing and programs cannot start. A section that starts
// with kFailure is no output: the open fails, or the program exits with the status in the next
// byte and prints the rest to standard error.
class SectionEnv final : public env::Env {
 public:
  static constexpr char kFailure = '\x1f';
  // With KELVANE_FUZZ_TRACE set, every file and program asked for is printed to standard
  // error: the order in which a seed lays out its sections.
  explicit SectionEnv(std::string_view data);

  env::CommandOutput RunCommand(const std::string& name,
                                const std::vector<std::string>& args) override;
  // The section's text handed over in small pieces.
  env::CommandOutput StreamCommand(const std::string& name, const std::vector<std::string>& args,
                                   const env::OutputSink& onOutput) override;
  Result<std::unique_ptr<utils::ReadCloser>> GetFileReader(const std::string& path,
                                                           size_t maxBytes) override;
  Result<std::unique_ptr<utils::ReadCloser>> GetTrustedFileReader(const std::string& path,
                                                                  size_t maxBytes) override {
    return GetFileReader(path, maxBytes);
  }
  int64_t CountDirectoryEntries(const std::string& dir) override;
  void Sleep(std::chrono::nanoseconds) override {}
  std::string Getenv(const std::string&) override { return {}; }
  Result<std::string> GetExeDir() override { return std::string("/opt/plugin"); }

 private:
  // The next section, or nothing once they are used up.
  const std::string* next(std::string_view asked);

  std::mutex mu_;
  std::vector<std::string> sections_;
  size_t used_ = 0;
  bool trace_;
};

// A platform over one SectionEnv and the real line parser.
inline collectors::Platform SectionPlatform(std::string_view data) {
  return {std::make_shared<SectionEnv>(data)};
}

// Hands the text out in pieces whose sizes cycle through `sizes` (each 1..256), as a pipe may.
class PieceReader final : public utils::Reader {
 public:
  PieceReader(std::string text, std::string_view sizes) : text_(std::move(text)), sizes_(sizes) {}
  Result<size_t> Read(char* buf, size_t n) override;

 private:
  std::string text_;
  std::string sizes_;
  size_t pos_ = 0;
  size_t turn_ = 0;
};

// A value written as JSON must read back into its type and write the same document again.
template <class T>
std::string CheckRoundTrip(const T& value) {
  auto written = json::Marshal(value);
  FUZZ_CHECK(written, "a value cannot be written", written.error()->Error());
  auto doc = json::ParseExact(*written);
  FUZZ_CHECK(doc, "a written document does not parse", *written);
  T back{};
  Error err = json::UnmarshalExact(*doc, back);
  FUZZ_CHECK(!err, "a written document does not bind to its type", *written + err->Error());
  auto again = json::Marshal(back);
  FUZZ_CHECK(again && *again == *written, "a written document reads back to another value",
             *written + "--- read back and written again ---\n" + (again ? *again : ""));
  return std::move(*written);
}

// Runs one collector over the input's sections: files and programs answer from them in the
// order the collector asks. What it collects (a record, or a record behind a pointer that may
// be null) must pass the round trip.
template <class Collect>
int FuzzCollector(std::string_view input, Collect collect) {
  collectors::Platform platform = SectionPlatform(input);
  auto got = collect(platform);
  if (!got) return 0;
  if constexpr (json::isSharedPtr<std::remove_cvref_t<decltype(*got)>>::value) {
    if (*got) CheckRoundTrip(**got);
  } else {
    CheckRoundTrip(*got);
  }
  return 0;
}

}  // namespace kelvane::fuzz
