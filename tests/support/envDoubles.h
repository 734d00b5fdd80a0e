/*
 * Lets a test script the environment and watch how streams are released. Code under test asks
 * MockEnvFactory for its environment and receives the MockEnv on which the test has set
 * expectations; a CountedStream can be handed out as the reader such a call returns.
 */
#pragma once
// Test doubles of the environment access: a mock Env, its factory, and a stream that counts
// how often it is closed.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "env/env.h"
#include "model/stream.h"

namespace kelvane::testing {

class CountedStream final : public model::ReadCloser {
 public:
  CountedStream(std::string text, int* closes) : text_(std::move(text)), closes_(closes) {}
  Result<size_t> Read(char* buf, size_t n) override { return text_.Read(buf, n); }
  Error Close() override {
    // The counter belongs to the test and must outlive the stream. Each call counts, so a double
    // close shows as 2, while destruction alone adds nothing.
    ++*closes_;
    return nullptr;
  }

 private:
  model::StringReader text_;
  int* closes_;
};

class MockEnv : public env::Env {
 public:
  MOCK_METHOD(Result<std::string>, ExecuteBash, (const std::string&), (override));
  MOCK_METHOD(CommandResult, GetCommandReader,
              (const std::string&, const std::vector<std::string>&), (override));
  MOCK_METHOD(Result<std::unique_ptr<model::ReadCloser>>, GetDirectoryFileCount,
              (const std::string&, const std::vector<std::vector<std::string>>&), (override));
  MOCK_METHOD(Result<std::string>, GetExeDir, (), (override));
  MOCK_METHOD(Result<std::unique_ptr<model::ReadCloser>>, GetFileReader, (const std::string&),
              (override));
};

class MockEnvFactory final : public env::FactoryEnv {
 public:
  std::shared_ptr<env::Env> GetEnv() override { return env; }
  // Public so that a test can set expectations on the very object GetEnv shares.
  std::shared_ptr<MockEnv> env = std::make_shared<MockEnv>();
};

}  // namespace kelvane::testing
