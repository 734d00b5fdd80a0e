/*
 * Turns one fuzz input into the outside world a collector sees, and ends the process when a check
 * fails. The input is cut once into sections, and SectionEnv hands them out through a single
 * cursor shared by commands, file opens and directory counts, so the order of requests decides
 * which section answers which. Streamed commands reuse the plain command path, and PieceReader
 * separately varies how much text each read returns.
 */
#include "fuzzKit.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "exception/osError.h"
#include "runtime/logger/logger.h"

namespace kelvane::fuzz {

// The views need not end in a null byte, hence the explicit lengths; detail is cut at 4096 bytes.
void Stop(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "\nFUZZ CHECK FAILED: %.*s\n%.*s\n", static_cast<int>(what.size()),
               what.data(), static_cast<int>(std::min<size_t>(detail.size(), 4096)), detail.data());
  std::abort();
}

void QuietLogs() {
  logger::Config c;
  c.Destination = logger::Destination::DISCARD;
  c.LogLevel = logger::LogLevel::TRACE;
  logger::Update(c);
}

// There is always at least one section: empty input gives one empty string, and a trailing break
// adds an empty last section.
std::vector<std::string> Sections(std::string_view data) {
  std::vector<std::string> out;
  for (;;) {
    size_t at = data.find(kSectionBreak);
    out.emplace_back(data.substr(0, at));
    if (at == std::string_view::npos) return out;
    data.remove_prefix(at + 1);
  }
}

uint8_t TakeByte(std::string_view& data) {
  if (data.empty()) return 0;
  auto b = static_cast<uint8_t>(data.front());
  data.remove_prefix(1);
  return b;
}

SectionEnv::SectionEnv(std::string_view data)
    : sections_(Sections(data)), trace_(std::getenv("KELVANE_FUZZ_TRACE")) {}

// The lock keeps two callers from taking the same section. The returned pointer stays good because
// sections_ is not changed after construction.
const std::string* SectionEnv::next(std::string_view asked) {
  std::lock_guard lock(mu_);
  if (trace_) {
    std::fprintf(stderr, "section %zu: %.*s\n", used_, static_cast<int>(asked.size()),
                 asked.data());
  }
  return used_ < sections_.size() ? &sections_[used_++] : nullptr;
}

env::CommandOutput SectionEnv::RunCommand(const std::string& name,
                                          const std::vector<std::string>& args) {
  std::string line = "run " + name;
  for (const auto& a : args) line += " " + a;
  const std::string* text = next(line);
  if (!text) return {"", "", -1, errors::New("cannot start \"" + name + "\"")};
  // The marker, byte 2 and "no" give status 2 with "no" on standard error; a lone marker means
  // status 1. An explicit status 0 is a success that printed only to standard error.
  if (text->starts_with(kFailure)) {
    int status = text->size() > 1 ? static_cast<uint8_t>((*text)[1]) : 1;
    std::string stderrText = text->size() > 2 ? text->substr(2) : "";
    if (status == 0) return {"", stderrText, 0, nullptr};
    return {"", stderrText, status, errors::New("exit status " + std::to_string(status))};
  }
  return {*text, "", 0, nullptr};
}

env::CommandOutput SectionEnv::StreamCommand(const std::string& name,
                                             const std::vector<std::string>& args,
                                             const env::OutputSink& onOutput) {
  env::CommandOutput out = RunCommand(name, args);
  constexpr size_t kPiece = 97;
  // 200 bytes arrive as 97, 97 and 6; a failed command has no output, so the sink is not called.
  for (size_t at = 0; at < out.Stdout.size(); at += kPiece) {
    onOutput(std::string_view(out.Stdout).substr(at, kPiece));
  }
  out.Stdout.clear();
  return out;
}

Result<std::unique_ptr<utils::ReadCloser>> SectionEnv::GetFileReader(const std::string& path,
                                                                     size_t) {
  const std::string* text = next("open " + path);
  if (!text || text->starts_with(kFailure)) {
    return Fail(errors::OSErrorLower("open", path, ENOENT));
  }
  return std::unique_ptr<utils::ReadCloser>(std::make_unique<utils::StringReader>(*text));
}

// The section's length is the count, so a leading kFailure is just one more byte here.
int64_t SectionEnv::CountDirectoryEntries(const std::string& dir) {
  const std::string* text = next("count " + dir);
  return text ? static_cast<int64_t>(text->size()) : 0;
}

Result<size_t> PieceReader::Read(char* buf, size_t n) {
  // Adding 1 keeps a zero byte from producing an empty read, which would look like the end of the
  // text. Sizes 1 and 0 split "abcdef" into 2, 1, 2 and 1 bytes if n allows.
  size_t piece = sizes_.empty() ? n : static_cast<uint8_t>(sizes_[turn_++ % sizes_.size()]) + 1;
  n = std::min({n, piece, text_.size() - pos_});
  std::copy_n(text_.data() + pos_, n, buf);
  pos_ += n;
  return n;
}

}  // namespace kelvane::fuzz

// Every target discards its log lines, formatted all the same; a target that needs more set-up
// defines its own and calls QuietLogs itself.
extern "C" [[gnu::weak]] int LLVMFuzzerInitialize(int*, char***) {
  kelvane::fuzz::QuietLogs();
  return 0;
}
