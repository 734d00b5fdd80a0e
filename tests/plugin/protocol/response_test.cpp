#include "plugin/protocol/response.h"

#include <gtest/gtest.h>

#include "exception/exception.h"
#include "exception/fault.h"
#include "utils/format.h"

namespace kelvane::plugin::protocol {
namespace {

// Dereferences Body unchecked, so the response must have one; after SetError it does.
std::string bodyOf(Response& r) {
  auto all = utils::ReadAll(*r.Body);
  EXPECT_TRUE(all);
  return all ? *all : std::string();
}

TEST(Headers, GetAndSetValues) {
  Headers h;
  EXPECT_EQ(h.GetKeyValue("A"), "");
  EXPECT_EQ(h.GetKeyValues("A"), nullptr);
  h.SetKeyValues("A", {"1", "2"});
  EXPECT_EQ(h.GetKeyValue("A"), "1");
  EXPECT_EQ(*h.GetKeyValues("A"), (std::vector<std::string>{"1", "2"}));
  // Setting a single value discards the whole earlier list, here "1" and "2".
  h.SetKeyValue("A", "3");
  EXPECT_EQ(*h.GetKeyValues("A"), std::vector<std::string>{"3"});
  // Names are compared exactly.
  EXPECT_EQ(h.GetKeyValues("a"), nullptr);
  // A field present with no values still reads as "".
  h.SetKeyValues("Empty", {});
  ASSERT_NE(h.GetKeyValues("Empty"), nullptr);
  EXPECT_EQ(h.GetKeyValue("Empty"), "");
}

TEST(SetError, WithoutBodyHoldsOnlyTheErrorText) {
  Response r;
  r.Headers.SetKeyValue("Content-Type", "text/json");
  r.SetError(404, errors::New("ErrInvalidPluginPath"));
  EXPECT_EQ(r.Status, 404);
  EXPECT_EQ(*r.Headers.GetKeyValues("Kavrin-Plugin-Error-Code"),
            std::vector<std::string>{"ErrInvalidPluginPath"});
  EXPECT_EQ(*r.Headers.GetKeyValues("Content-Type"), std::vector<std::string>{"text/plain"});
  EXPECT_EQ(bodyOf(r), "ErrInvalidPluginPath");
}

TEST(SetError, OldBodyFollowsInBase64WithoutFinalLineFeed) {
  struct Case {
    std::string oldBody;
    std::string tail;
  };
  // The eight bytes of the first body, line feed included, encode to twelve characters with one
  // "=" of padding.
  const Case cases[] = {
      {"{\"a\":1}\n", "\nContent (Base64 Encoded):\neyJhIjoxfQo="},
      {"", "\nContent (Base64 Encoded):\n"},  // a present but empty body still gets the label
  };
  for (const auto& c : cases) {
    Response r;
    r.Body = std::make_shared<utils::StringReader>(c.oldBody);
    r.SetError(500, errors::New("boom"));
    EXPECT_EQ(bodyOf(r), "boom" + c.tail);
  }
}

TEST(SetError, ExceptionUsesCodeInHeaderAndDetailedTextInBody) {
  Error err = exception::New("ErrPluginMsgListener", errors::New("end of stream"));
  Response r;
  r.Body = std::make_shared<utils::StringReader>("hi");
  r.SetError(500, err);
  EXPECT_EQ(r.Headers.GetKeyValue("Kavrin-Plugin-Error-Code"), "ErrPluginMsgListener");
  std::string body = bodyOf(r);
  EXPECT_TRUE(body.starts_with("ErrPluginMsgListener\n\t\t")) << body;
  EXPECT_EQ(body, utils::Sprintf("%+v", err) + "\nContent (Base64 Encoded):\naGk=");
  EXPECT_NE(body.find("\nend of stream\n\nContent"), std::string::npos) << body;
}

TEST(SetError, NullErrorIsAFault) {
  Response r;
  EXPECT_THROW(r.SetError(500, nullptr), exception::Fault);
}

}  // namespace
}  // namespace kelvane::plugin::protocol
