#pragma once
// Loggers for tests: registered under a unique name, writing into a string, optionally with a
// fixed clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/logger/logger.h"
#include "runtime/logger/loggerImpl.h"

namespace kelvane::logger::testing {

class fixedClock final : public Option {
 public:
  explicit fixedClock(json::Time t) : t_(t) {}
  void apply(loggerImpl& l) const override {
    json::Time t = t_;
    l.SetClock([t] { return t; });
  }

 private:
  json::Time t_;
};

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

inline std::string hostOf(const Log& log) {
  return dynamic_cast<const loggerImpl&>(log).HostName();
}

}  // namespace kelvane::logger::testing
