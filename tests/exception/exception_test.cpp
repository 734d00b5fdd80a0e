#include "exception/exception.h"

#include <gtest/gtest.h>

#include "exception/fault.h"
#include "runtime/util/format.h"

namespace kelvane::exception {
namespace {

__attribute__((noinline)) Error makeInService(Error inner) {
  return New("ErrPluginService", inner);
}

TEST(Exception, ErrorIsTheCodeAlone) {
  Error e = New("ErrPluginService", errors::New("x"));
  EXPECT_EQ(e->Error(), "ErrPluginService");
  const Exception* ex = As(e);
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(ex->GetErrorCode(), "ErrPluginService");
  EXPECT_EQ(ex->GetInnerError()->Error(), "x");
  EXPECT_EQ(ex->GetData(), nullptr);
  EXPECT_EQ(As(errors::New("plain")), nullptr);
}

TEST(Exception, ShortFormIsCodeAndLineFeed) {
  EXPECT_EQ(util::Sprintf("%s", New("Code")), "Code\n");
}

TEST(Exception, DetailedFormListsFramesThenInnerText) {
  Error e = makeInService(errors::New("x"));
  std::string text = util::Sprintf("%+v", e);
  ASSERT_TRUE(text.starts_with("ErrPluginService\n\t\t")) << text;
  EXPECT_TRUE(text.ends_with("\nx\n")) << text;
  // The first frame is the function that created the exception.
  auto firstFrame = text.substr(text.find("\t\t") + 2, text.find('\n', 20) - text.find("\t\t") - 2);
  EXPECT_NE(firstFrame.find("makeInService"), std::string::npos) << text;
  EXPECT_NE(text.find("exception_test.cpp:"), std::string::npos) << text;
  // Plain %v shows only the first frame: code line, two frame lines, inner line.
  std::string plain = util::Sprintf("%v", e);
  EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 4) << plain;
}

TEST(Exception, InnerExceptionIsFollowedByEmptyLine) {
  Error e = New("Outer", New("Inner"));
  std::string text = util::Sprintf("%v", e);
  EXPECT_TRUE(text.starts_with("Outer\n")) << text;
  EXPECT_NE(text.find("\nInner\n"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("\n\n")) << text;
}

TEST(Exception, AtMostThirtyTwoFrames) {
  std::function<Error(int)> deep = [&](int n) -> Error {
    return n == 0 ? New("Deep") : deep(n - 1);
  };
  std::string text = util::Sprintf("%+v", deep(60));
  size_t frames = 0;
  for (size_t p = 0; (p = text.find("\t\t", p)) != std::string::npos; p += 2) ++frames;
  EXPECT_EQ(frames, 32u);
}

TEST(Fault, CarriesTheStackOfTheThrow) {
  try {
    throw Fault("boom");
  } catch (const Fault& f) {
    EXPECT_STREQ(f.what(), "boom");
    EXPECT_NE(f.StackTrace().find("exception_test.cpp:"), std::string::npos) << f.StackTrace();
  }
}

}  // namespace
}  // namespace kelvane::exception
