#pragma once
// The one stand-in for the system in unit tests: files from canned texts or from a fixture
// directory standing in for the file system's root, programs answered from canned outputs.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "collectors/platform.h"
#include "env/env.h"
#include "exception/osError.h"
#include "procParser/parser.h"

namespace kelvane::testing {

// The text of a file under tests/fixtures; empty when it cannot be read.
inline std::string Fixture(const std::string& name) {
  // Built step by step: g++ 12 misreads the inlined concatenation as out of bounds.
  std::string path = KELVANE_FIXTURES;
  path += '/';
  path += name;
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

// A program that printed text and exited 0.
inline env::CommandOutput Printed(std::string text) { return {std::move(text), "", 0, nullptr}; }

// A program that printed only to standard error and exited with status.
inline env::CommandOutput Failed(std::string stderrText, int status = 1) {
  return {"", std::move(stderrText), status, errors::New("exit status " + std::to_string(status))};
}

class FakeEnv : public env::Env {
 public:
  // Each open of path takes the next reading, which may be an open error; the last one repeats.
  void SetFile(const std::string& path, std::vector<Result<std::string>> readings) {
    std::lock_guard lock(mu_);
    files_[path] = std::deque<Result<std::string>>(readings.begin(), readings.end());
  }
  void SetFile(const std::string& path, const std::vector<std::string>& contents) {
    SetFile(path, std::vector<Result<std::string>>(contents.begin(), contents.end()));
  }
  void SetFile(const std::string& path, std::string content) {
    SetFile(path, std::vector<Result<std::string>>{std::move(content)});
  }
  // Paths without a canned text are read under dir, which stands for "/".
  void SetRoot(std::string dir) {
    std::lock_guard lock(mu_);
    root_ = std::move(dir);
  }
  // The command line (name and arguments joined by blanks) answers with out.
  void SetCommand(const std::string& commandLine, env::CommandOutput out) {
    SetCommand(commandLine, std::vector<env::CommandOutput>{std::move(out)});
  }
  // Each run of the command line takes the next answer; the last one repeats.
  void SetCommand(const std::string& commandLine, std::vector<env::CommandOutput> outs) {
    std::lock_guard lock(mu_);
    commands_[commandLine] = std::deque<env::CommandOutput>(outs.begin(), outs.end());
  }
  // Any command line starting with prefix that has no answer of its own answers with out.
  void SetCommandFallback(const std::string& prefix, env::CommandOutput out) {
    std::lock_guard lock(mu_);
    fallbacks_.emplace_back(prefix, std::move(out));
  }
  // Tells a command line by what it runs rather than by its exact wording.
  using CommandMatcher = std::function<bool(const std::string& commandLine)>;
  // Any command line that matches and has no answer of its own takes the next of outs (the last
  // repeats); matchers set earlier go first, and all go before the prefix fallbacks. A run that
  // matches is recorded in askedFor as `what`.
  void SetCommandMatching(std::string what, CommandMatcher matches,
                          std::vector<env::CommandOutput> outs) {
    std::lock_guard lock(mu_);
    matchers_.push_back({std::move(what), std::move(matches),
                         std::deque<env::CommandOutput>(outs.begin(), outs.end())});
  }
  void SetCommandMatching(std::string what, CommandMatcher matches, env::CommandOutput out) {
    SetCommandMatching(std::move(what), std::move(matches),
                       std::vector<env::CommandOutput>{std::move(out)});
  }
  void ClearCommands() {
    std::lock_guard lock(mu_);
    commands_.clear();
    matchers_.clear();
    fallbacks_.clear();
  }
  void SetDirectoryCount(const std::string& dir, int64_t count) {
    std::lock_guard lock(mu_);
    counts_[dir] = count;
  }
  void SetEnvVar(const std::string& name, std::string value) {
    std::lock_guard lock(mu_);
    vars_[name] = std::move(value);
  }

  std::vector<std::string> ran;       // command lines in the order they ran
  std::vector<std::string> askedFor;  // per run: what its matcher is set for, else its line
  std::vector<std::string> opened;    // paths opened, in order, failed opens too
  std::vector<std::chrono::nanoseconds> slept;  // every wait asked for
  // Every primitive call in order: "run <line>", "open <path>", "sleep <ns>".
  std::vector<std::string> events;
  int closes() const { return *closes_; }  // streams of opened files closed so far

  env::CommandOutput RunCommand(const std::string& name,
                                const std::vector<std::string>& args) override {
    std::string line = name;
    for (const auto& a : args) line += " " + a;
    std::lock_guard lock(mu_);
    ran.push_back(line);
    events.push_back("run " + line);
    auto matcher = std::find_if(matchers_.begin(), matchers_.end(),
                                [&](const commandMatcher& m) { return m.matches(line); });
    askedFor.push_back(matcher == matchers_.end() ? line : matcher->what);
    auto it = commands_.find(line);
    if (it != commands_.end()) {
      env::CommandOutput out = it->second.front();
      if (it->second.size() > 1) it->second.pop_front();
      return out;
    }
    if (matcher != matchers_.end()) {
      env::CommandOutput out = matcher->outs.front();
      if (matcher->outs.size() > 1) matcher->outs.pop_front();
      return out;
    }
    for (const auto& [prefix, out] : fallbacks_) {
      if (line.starts_with(prefix)) return out;
    }
    return {"", "", -1,
            errors::New("cannot start \"" + name + "\": no such program in the search path")};
  }

  // The canned answer, its standard output handed over in pieces of an odd size, as a pipe may
  // cut it.
  env::CommandOutput StreamCommand(const std::string& name, const std::vector<std::string>& args,
                                   const env::OutputSink& onOutput) override {
    env::CommandOutput out = RunCommand(name, args);
    constexpr size_t kPiece = 4093;
    for (size_t at = 0; at < out.Stdout.size(); at += kPiece) {
      onOutput(std::string_view(out.Stdout).substr(at, kPiece));
    }
    out.Stdout.clear();
    return out;
  }

  // A text past the bound fails its read, as the real reader's does.
  Result<std::unique_ptr<utils::ReadCloser>> GetFileReader(const std::string& path,
                                                           size_t maxBytes) override {
    std::string real;
    {
      std::lock_guard lock(mu_);
      opened.push_back(path);
      events.push_back("open " + path);
      auto it = files_.find(path);
      if (it != files_.end()) {
        Result<std::string> reading = it->second.front();
        if (it->second.size() > 1) it->second.pop_front();
        if (!reading) return Fail(reading.error());
        return stream(path, std::move(*reading), maxBytes);
      }
      real = root_ + path;
    }
    if (root_.empty() || path.empty() || path.front() != '/') return Fail(missing(path));
    FILE* f = std::fopen(real.c_str(), "rb");
    if (!f) return Fail(missing(path));
    std::string content;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, n);
    std::fclose(f);
    return stream(path, std::move(content), maxBytes);
  }

  // The canned files stand for ones the plug-in may trust.
  Result<std::unique_ptr<utils::ReadCloser>> GetTrustedFileReader(const std::string& path,
                                                                  size_t maxBytes) override {
    return GetFileReader(path, maxBytes);
  }

  int64_t CountDirectoryEntries(const std::string& dir) override {
    std::lock_guard lock(mu_);
    auto it = counts_.find(dir);
    return it == counts_.end() ? 0 : it->second;
  }

  void Sleep(std::chrono::nanoseconds d) override {
    std::lock_guard lock(mu_);
    slept.push_back(d);
    events.push_back("sleep " + std::to_string(d.count()));
  }

  std::string Getenv(const std::string& name) override {
    std::lock_guard lock(mu_);
    auto it = vars_.find(name);
    return it == vars_.end() ? "" : it->second;
  }

  Result<std::string> GetExeDir() override { return std::string("/opt/plugin"); }

 private:
  static Error missing(const std::string& path) {
    return errors::OSErrorLower("open", path, ENOENT);
  }

  // A file's text, read up to a bound, whose closing the fake counts.
  class countedStream final : public utils::ReadCloser {
   public:
    countedStream(std::string path, std::string text, size_t maxBytes,
                  std::shared_ptr<std::atomic<int>> closes)
        : path_(std::move(path)),
          text_(std::move(text)),
          left_(maxBytes),
          closes_(std::move(closes)) {}
    Result<size_t> Read(char* buf, size_t n) override {
      auto got = text_.Read(buf, left_ < n ? left_ + 1 : n);
      if (!got) return got;
      if (*got > left_) return Fail(errors::New("read " + path_ + ": file too large"));
      left_ -= *got;
      return got;
    }
    Error Close() override {
      ++*closes_;
      return nullptr;
    }

   private:
    std::string path_;
    utils::StringReader text_;
    size_t left_;
    std::shared_ptr<std::atomic<int>> closes_;
  };
  Result<std::unique_ptr<utils::ReadCloser>> stream(std::string path, std::string text,
                                                    size_t maxBytes) {
    return std::unique_ptr<utils::ReadCloser>(
        std::make_unique<countedStream>(std::move(path), std::move(text), maxBytes, closes_));
  }

  std::mutex mu_;
  std::shared_ptr<std::atomic<int>> closes_ = std::make_shared<std::atomic<int>>(0);
  std::map<std::string, std::deque<Result<std::string>>> files_;
  std::string root_;
  std::map<std::string, std::deque<env::CommandOutput>> commands_;
  struct commandMatcher {
    std::string what;
    CommandMatcher matches;
    std::deque<env::CommandOutput> outs;
  };
  std::vector<commandMatcher> matchers_;
  std::vector<std::pair<std::string, env::CommandOutput>> fallbacks_;
  std::map<std::string, int64_t> counts_;
  std::map<std::string, std::string> vars_;
};

// A platform over one FakeEnv and the real parser.
struct FakePlatform {
  std::shared_ptr<FakeEnv> env = std::make_shared<FakeEnv>();
  collectors::Platform platform{env};
  operator const collectors::Platform&() const { return platform; }  // NOLINT: by design
};

}  // namespace kelvane::testing
