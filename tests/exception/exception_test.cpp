#include "exception/exception.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "exception/fault.h"
#include "exception/osError.h"
#include "exception/stack.h"
#include "utils/format.h"

namespace kelvane::exception {
namespace {

constexpr const char* kFile = "tests/exception/exception_test.cpp";

std::string frame(const std::string& function, int line) {
  return "\t\t" + function + "\n\t" + kFile + ":" + std::to_string(line) + "\n";
}

std::string inThisFile(const std::string& name) {
  return "kelvane::exception::(anonymous namespace)::" + name;
}

// Real stacks through a template, a lambda and std::function plumbing. The asm statements after
// the calls keep them from becoming jumps that would leave no frame.
int templateLine = 0;
int lambdaLine = 0;
int middleLine = 0;
int outerLine = 0;

template <class T>
__attribute__((noinline)) Error makeInTemplate(T inner) {
  templateLine = __LINE__ + 1;
  Error e = New("ErrPluginService", std::move(inner));
  asm volatile("");
  return e;
}

__attribute__((noinline)) Error middle() {
  auto viaLambda = []() __attribute__((noinline)) {
    lambdaLine = __LINE__ + 1;
    Error e = makeInTemplate(errors::New("x"));
    asm volatile("");
    return e;
  };
  middleLine = __LINE__ + 1;
  Error e = viaLambda();
  asm volatile("");
  return e;
}

// The call through std::function is inlined library code: its frame takes the line of the
// statement around it.
__attribute__((noinline)) Error outer() {
  std::function<Error()> call = middle;
  Error e = (outerLine = __LINE__, call());
  asm volatile("");
  return e;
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
  EXPECT_EQ(utils::Sprintf("%s", New("Code")), "Code\n");
}

// Only the project's own frames print: short names without template or parameter lists, paths
// relative to the source root; std::function's frames and everything below the test body (the
// test framework, the C start-up) are left out.
TEST(Exception, DetailedFormListsTheProjectsFramesThenInnerText) {
  const int testLine = __LINE__ + 1;
  Error e = outer();
  std::string text = utils::Sprintf("%+v", e);
  std::string body = inThisFile("Exception_DetailedFormListsTheProjectsFramesThenInnerText_Test");
  EXPECT_EQ(text, "ErrPluginService\n" + frame(inThisFile("makeInTemplate"), templateLine) +
                      frame(inThisFile("middle::{lambda#1}::operator()"), lambdaLine) +
                      frame(inThisFile("middle"), middleLine) +
                      frame(inThisFile("outer"), outerLine) + frame(body + "::TestBody", testLine) +
                      "x\n");

  // The plain form shows the first frame only.
  EXPECT_EQ(utils::Sprintf("%v", e),
            "ErrPluginService\n" + frame(inThisFile("makeInTemplate"), templateLine) + "x\n");
}

TEST(Exception, InnerExceptionIsFollowedByEmptyLine) {
  Error e = New("Outer", New("Inner"));
  std::string text = utils::Sprintf("%v", e);
  EXPECT_TRUE(text.starts_with("Outer\n\t\t")) << text;
  EXPECT_NE(text.find("\nInner\n\t\t"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("\n\n")) << text;
}

__attribute__((noinline)) Error deep(int n) {
  Error e = n == 0 ? New("Deep") : deep(n - 1);
  asm volatile("");
  return e;
}

TEST(Exception, AtMostThirtyTwoFrames) {
  std::string text = utils::Sprintf("%+v", deep(60));
  size_t frames = 0;
  for (size_t p = 0; (p = text.find("\t\t" + inThisFile("deep\n"), p)) != std::string::npos; ++p) {
    ++frames;
  }
  EXPECT_EQ(frames, 32u) << text;
}

int throwLine = 0;

__attribute__((noinline)) void raise() {
  throwLine = __LINE__ + 1;
  throw Fault("boom");
}

TEST(Fault, CarriesTheStackOfTheThrow) {
  try {
    raise();
    FAIL() << "no fault";
  } catch (const Fault& f) {
    EXPECT_STREQ(f.what(), "boom");
    EXPECT_TRUE(f.StackTrace().starts_with(frame(inThisFile("raise"), throwLine)))
        << f.StackTrace();
  }
}

TEST(FrameText, OtherCodeAndNoAddressPrintNothing) {
  // strlen is the C library's: not the project's code.
  EXPECT_EQ(FrameText(reinterpret_cast<const char*>(&::strlen) + 1), "");
  EXPECT_EQ(FrameText(nullptr), "");
}

// An OS error keeps its errno whatever its text, and only an OS error has one: callers ask for
// the errno, never search the wording.
TEST(OSError, KeepsItsErrnoBesideItsText) {
  struct Case {
    Error err;
    std::string text;
    int errnoKept;
  };
  const Case cases[] = {
      {errors::OSError("open", "/p", ENOENT), "open /p: No such file or directory", ENOENT},
      {errors::OSErrorLower("read", "/p", EACCES), "read /p: permission denied", EACCES},
      {errors::OSErrorLower("open", "/p", 0), "open /p: success", 0},
      {errors::New("open /p: no such file or directory"), "open /p: no such file or directory", 0},
      {New("ErrCode", errors::OSError("open", "/p", ENOENT)), "ErrCode", 0},
      {nullptr, "", 0},
  };
  for (const Case& c : cases) {
    if (c.err) {
      EXPECT_EQ(c.err->Error(), c.text);
    }
    EXPECT_EQ(errors::ErrnoOf(c.err), c.errnoKept) << c.text;
  }
}

}  // namespace
}  // namespace kelvane::exception
