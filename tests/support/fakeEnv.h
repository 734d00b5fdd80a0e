#pragma once
// An Env that serves canned file contents and command outputs, for collector tests.
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "env/env.h"
#include "procParser/parser.h"

namespace kelvane::testing {

class FakeEnv : public env::Env {
 public:
  // Each read of path returns the next content; the last one repeats.
  void SetFile(const std::string& path, std::vector<std::string> contents) {
    files_[path] = std::deque<std::string>(contents.begin(), contents.end());
  }
  void SetFile(const std::string& path, std::string content) {
    SetFile(path, std::vector<std::string>{std::move(content)});
  }
  // The command line (name and arguments joined by blanks) prints out, or fails with err.
  void SetCommand(const std::string& commandLine, std::string out, Error err = nullptr) {
    commands_[commandLine] = {std::move(out), std::move(err)};
  }
  std::vector<std::string> ran;  // command lines in the order they ran

  Result<std::string> ExecuteBash(const std::string& script) override {
    auto c = command("bash -c " + script);
    if (c.err) return Fail(c.err);
    return c.out;
  }
  CommandResult GetCommandReader(const std::string& name,
                                 const std::vector<std::string>& args) override {
    std::string line = name;
    for (const auto& a : args) line += " " + a;
    auto c = command(line);
    return {std::make_unique<model::StringReader>(c.err ? "" : c.out), c.err};
  }
  Result<std::unique_ptr<model::ReadCloser>> GetDirectoryFileCount(
      const std::string&, const std::vector<std::vector<std::string>>&) override {
    return std::unique_ptr<model::ReadCloser>(std::make_unique<model::StringReader>(""));
  }
  Result<std::string> GetExeDir() override { return std::string("/opt/plugin"); }
  Result<std::unique_ptr<model::ReadCloser>> GetFileReader(const std::string& path) override {
    auto it = files_.find(path);
    if (it == files_.end())
      return Fail(errors::New("open " + path + ": no such file or directory"));
    std::string content = it->second.front();
    if (it->second.size() > 1) it->second.pop_front();
    return std::unique_ptr<model::ReadCloser>(std::make_unique<model::StringReader>(content));
  }

 private:
  struct canned {
    std::string out;
    Error err;
  };
  canned command(const std::string& line) {
    ran.push_back(line);
    auto it = commands_.find(line);
    if (it == commands_.end()) return {"", errors::New("cannot start: " + line)};
    return it->second;
  }
  std::map<std::string, std::deque<std::string>> files_;
  std::map<std::string, canned> commands_;
};

// Collector dependencies over one FakeEnv and the real parser.
template <class Dependencies>
class FakeDependencies : public Dependencies {
 public:
  std::shared_ptr<FakeEnv> env = std::make_shared<FakeEnv>();
  std::shared_ptr<env::Env> GetEnv() override { return env; }
  std::shared_ptr<procParser::Parser> GetParser() override {
    return procParser::ParserFactoryImpl{}.GetParser();
  }
};

// The text of a fixture file.
inline std::string Fixture(const std::string& name) {
  std::string path = std::string(KELVANE_FIXTURES) + "/" + name;
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

}  // namespace kelvane::testing
