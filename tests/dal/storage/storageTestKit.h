#pragma once
// Canned sources for the storage collector: /proc files served from text, every tool answered
// from a table of command lines, a logger whose lines the test can read.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dal/dependencies.h"
#include "env/command.h"
#include "env/env.h"
#include "runtime/logger/testLogger.h"

namespace kelvane::dal::storagetest {

inline std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KELVANE_FIXTURES) + "/" + name);
  EXPECT_TRUE(in) << name;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline env::CommandOutput printed(std::string text) { return {std::move(text), "", nullptr}; }

inline env::CommandOutput failed(std::string stderrText) {
  return {"", std::move(stderrText), errors::New("exit status 1")};
}

inline const std::string kTypeColumns = "lsblk -nl -b -o KNAME,MAJ:MIN,RM,SIZE,RO,TYPE,MOUNTPOINT";
inline const std::string kFstypeColumns =
    "lsblk -nl -b -o KNAME,MAJ:MIN,RM,SIZE,RO,FSTYPE,MOUNTPOINT";
inline const std::string kFileSystems = "lsblk -nl -o KNAME,FSTYPE";

// Answers each command line from `canned`. A df for a device nobody mounted answers, as the
// real one does, about the file system holding the device node; anything else unknown fails.
struct fakeTools {
  std::map<std::string, env::CommandOutput> canned;
  std::vector<std::string> calls;

  env::CommandOutput run(const std::string& name, const std::vector<std::string>& args) {
    std::string line = name;
    for (const auto& a : args) line += " " + a;
    calls.push_back(line);
    auto it = canned.find(line);
    if (it != canned.end()) return it->second;
    if (name == "df") return printed(fixture("df-device-node-devtmpfs.txt"));
    return {"", name + ": not faked\n", errors::New("exit status 127")};
  }
  long count(const std::string& prefix) const {
    return std::count_if(calls.begin(), calls.end(),
                         [&](const std::string& c) { return c.starts_with(prefix); });
  }
};

// Files come from `files`; commands go through the real capture rule, so they reach whatever
// command runner the test put in place.
class fixtureEnv final : public env::Env {
 public:
  Result<std::string> ExecuteBash(const std::string& script) override {
    return real_->ExecuteBash(script);
  }
  CommandResult GetCommandReader(const std::string& name,
                                 const std::vector<std::string>& args) override {
    return real_->GetCommandReader(name, args);
  }
  Result<std::unique_ptr<model::ReadCloser>> GetDirectoryFileCount(
      const std::string& pattern, const std::vector<std::vector<std::string>>& lists) override {
    return real_->GetDirectoryFileCount(pattern, lists);
  }
  Result<std::string> GetExeDir() override { return real_->GetExeDir(); }
  Result<std::unique_ptr<model::ReadCloser>> GetFileReader(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return Fail(errors::New("open " + path + ": no such file or directory"));
    return std::make_unique<model::StringReader>(it->second);
  }

  std::map<std::string, std::string> files;

 private:
  std::shared_ptr<env::Env> real_ = env::FactoryEnvImpl().GetEnv();
};

class fakeDeps final : public PerformanceStorageDalDependencies {
 public:
  std::shared_ptr<env::Env> GetEnv() override { return env; }
  std::shared_ptr<procParser::Parser> GetParser() override {
    return procParser::ParserFactoryImpl().GetParser();
  }
  std::shared_ptr<fixtureEnv> env = std::make_shared<fixtureEnv>();
};

// A DEBUG logger registered under the running test's name.
inline logger::testing::captured captureLog() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  logger::Config c;
  c.Name = std::string("storage-") + info->test_suite_name() + "." + info->name();
  c.LogLevel = logger::LogLevel::DEBUG;
  return logger::testing::capture(c);
}

// The text lines that contain `part`.
inline std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) {
    if (line.find(part) != std::string::npos) out.push_back(line);
  }
  return out;
}

// The transaction of a text line: date, time, host and service come before it.
inline std::string transactionOf(const std::string& line) {
  std::stringstream s(line);
  std::string word;
  for (int i = 0; i < 5; ++i) s >> word;
  return word;
}

}  // namespace kelvane::dal::storagetest
