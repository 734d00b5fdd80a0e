#include "env/env.h"

#include "procParser/splitLines.h"

namespace kelvane::env {
namespace {

// printf-style with %s verbs only, which is all a directory pattern uses; "%%" is a percent
// sign. The text of a missing argument marks the mistake instead of guessing one.
std::string formatPattern(std::string_view pattern, const std::vector<std::string_view>& args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
      continue;
    }
    char verb = pattern[i + 1];
    if (verb == 's') {
      // Each %s uses up one argument: "/a/%s/%s" with the single argument "x" gives
      // "/a/x/%!s(MISSING)".
      out += next < args.size() ? args[next++] : std::string_view("%!s(MISSING)");
      ++i;
    } else if (verb == '%') {
      out += '%';
      ++i;
    } else {
      // An unknown verb keeps its percent sign and i stays put, so the next round copies the
      // letter: "%d" comes out as "%d".
      out += '%';
    }
  }
  return out;
}

}  // namespace

Env::~Env() = default;

Error captureError(const CommandOutput& out) {
  if (!out.Stdout.empty()) return nullptr;
  if (!out.Stderr.empty()) return errors::New(out.Stderr);
  return out.Err;
}

Result<std::string> shellOutcome(const CommandOutput& out) {
  if (Error err = captureError(out)) return Fail(err);
  return std::string(procParser::TrimSpace(out.Stdout));
}

CommandOutput Env::RunShell(const std::string& script) {
  CommandOutput out = RunCommand("bash", {"-c", script});
  if (out.NotFound) out = RunCommand("/bin/sh", {"-c", script});
  return out;
}

Result<std::string> Env::ExecuteBash(const std::string& script) {
  return shellOutcome(RunShell(script));
}

Error Env::StreamCommandOutput(const std::string& name, const std::vector<std::string>& args,
                               const OutputSink& onOutput) {
  bool printed = false;
  CommandOutput out = StreamCommand(name, args, [&](std::string_view piece) {
    printed = printed || !piece.empty();
    onOutput(piece);
  });
  if (out.Dropped) return out.Err;
  return printed ? nullptr : captureError(out);
}

Env::CommandResult Env::GetCommandReader(const std::string& name,
                                         const std::vector<std::string>& args) {
  CommandOutput out = RunCommand(name, args);
  CommandResult res;
  res.err = captureError(out);
  // The move comes after captureError, which still needs Stdout intact.
  res.stream = std::make_unique<utils::StringReader>(std::move(out.Stdout));
  return res;
}

Result<std::unique_ptr<utils::ReadCloser>> Env::GetDirectoryFileCount(
    const std::string& pattern, const std::vector<std::vector<std::string>>& lists) {
  std::string text;
  if (lists.empty()) {
    // Without lists the pattern is a literal path and is not formatted, so "%%" stays as it is.
    text = pattern + " " + std::to_string(CountDirectoryEntries(pattern)) + "\n";
  } else {
    std::vector<std::string_view> args(lists.size());
    // The first list sets the number of lines. Pattern "/d/%s/%s" with lists {a, b} and {x} counts
    // "/d/a/x", then "/d/b/".
    for (size_t i = 0; i < lists.front().size(); ++i) {
      // A list shorter than the first gives an empty text where it runs out.
      for (size_t k = 0; k < lists.size(); ++k) {
        args[k] = i < lists[k].size() ? std::string_view(lists[k][i]) : std::string_view();
      }
      std::string dir = formatPattern(pattern, args);
      text += dir;
      text += ' ';
      for (auto a : args) {
        text += a;
        text += ' ';
      }
      text += std::to_string(CountDirectoryEntries(dir));
      text += '\n';
    }
  }
  return std::make_unique<utils::StringReader>(std::move(text));
}

std::string Env::ProcRoot() {
  std::string dir = Getenv("HOST_PROC");
  return dir.empty() ? "/proc" : dir;
}

}  // namespace kelvane::env
