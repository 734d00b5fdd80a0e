/*
 * Checks the frame that runs a route's body: whatever the body throws comes back as an error that
 * starts with the given route name, and a result it returns passes unchanged. The last test covers
 * contextOf, which takes the transaction ID from the request's headers.
 */
#include "routes/handlerFrame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace kelvane::routes {
namespace {

using plugin::protocol::HandleResult;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(HandlerFrame, CrashesBecomeTheRoutesPlainError) {
  auto fault = handlerFrame("Memory", []() -> HandleResult { throw exception::Fault("boom"); });
  ASSERT_NE(fault.err, nullptr);
  EXPECT_EQ(fault.response, nullptr);
  // The error must not be one of the exception package's own, only plain text holding message and
  // stack.
  EXPECT_EQ(exception::As(fault.err), nullptr);
  EXPECT_THAT(fault.err->Error(), StartsWith("Memory Error : boom, StackTrace : \t\t"));
  EXPECT_THAT(fault.err->Error(), HasSubstr("handlerFrame_test.cpp:"));

  // The empty vector makes at(3) throw std::out_of_range, whose text here is the one libstdc++
  // writes.
  auto range = handlerFrame("Smart Raid", []() -> HandleResult {
    std::vector<int> v;
    return HandleResult{nullptr, errors::New(std::to_string(v.at(3)))};
  });
  ASSERT_NE(range.err, nullptr);
  EXPECT_THAT(range.err->Error(), StartsWith("Smart Raid Error : vector::_M_range_check"));

  // An int carries no message, so a fixed text takes its place.
  auto anything = handlerFrame("Sensors", []() -> HandleResult { throw 42; });
  EXPECT_THAT(anything.err->Error(), StartsWith("Sensors Error : unknown fault, StackTrace : "));
}

TEST(HandlerFrame, PassesTheBodysResultThrough) {
  Error e = errors::New("service failed");
  auto r = handlerFrame("Memory", [&] { return HandleResult{nullptr, e}; });
  EXPECT_EQ(r.err, e);
}

TEST(HandlerFrame, ContextTakesTheFirstTransactionValue) {
  plugin::protocol::Request r;
  EXPECT_EQ(contextOf(r).TransactionID, "");
  r.Headers.SetKeyValues("X-Request-Id", {"first", "second"});
  EXPECT_EQ(contextOf(r).TransactionID, "first");
}

}  // namespace
}  // namespace kelvane::routes
