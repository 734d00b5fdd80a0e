#pragma once
// Loggers for tests: registered under a unique name, writing into a string, optionally with a
// fixed clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "runtime/logger/hosts/hostLog.h"
#include "runtime/logger/hosts/recordWriter.h"
#include "runtime/logger/logger.h"

namespace kelvane::logger::testing {

inline Option fixedClock(json::Time t) {
  return [t](Log& l) { SetClock(l, [t] { return t; }); };
}

inline Option withData(std::string key, DataValue value) {
  return [key = std::move(key), value = std::move(value)](Log& l) { SetData(l, key, value); };
}

inline Option withContext(context::Context ctx) {
  return [ctx = std::move(ctx)](Log& l) { SetContext(l, ctx); };
}

struct captured {
  Log* log = nullptr;
  std::shared_ptr<utils::StringWriter> out;
};

// A registered instance with the given settings whose text lines land in `out`.
inline captured capture(Config c) {
  if (c.Destination.order == 0) c.Destination = Destination::DISCARD;
  if (c.ServiceName.empty()) c.ServiceName = "svc";
  CreateResult r = Create(c);
  EXPECT_EQ(r.err, nullptr) << r.err->Error();
  captured cap{r.log, std::make_shared<utils::StringWriter>()};
  r.log->SetWriter(cap.out);
  return cap;
}

// A registered instance writing JSON lines into `out` through the MEMORY destination.
inline captured captureJSON(Config c) {
  c.Destination = Destination::MEMORY;
  c.LogFormat = kFormatJSON;
  if (c.ServiceName.empty()) c.ServiceName = "svc";
  captured cap{nullptr, std::make_shared<utils::StringWriter>()};
  SetMemoryOutput(cap.out);
  CreateResult r = Create(c);
  SetMemoryOutput(nullptr);
  EXPECT_EQ(r.err, nullptr) << r.err->Error();
  cap.log = r.log;
  return cap;
}

// Sends what is written to a file descriptor (standard output or error) into a temporary file
// until Release gives it back.
class fdCapture {
 public:
  explicit fdCapture(int fd) : fd_(fd), saved_(dup(fd)), file_(std::tmpfile()) {
    dup2(fileno(file_), fd_);
  }
  ~fdCapture() { Release(); }
  // Restores the descriptor and returns what was written to it.
  std::string Release() {
    if (!file_) return text_;
    dup2(saved_, fd_);
    close(saved_);
    std::rewind(file_);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;) text_.append(buf, n);
    std::fclose(file_);
    file_ = nullptr;
    return text_;
  }

 private:
  int fd_;
  int saved_;
  std::FILE* file_;
  std::string text_;
};

inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    out.push_back(text.substr(start, nl - start));
  }
  return out;
}

inline std::string hostOf(const Log& log) { return log.HostName(); }

}  // namespace kelvane::logger::testing
