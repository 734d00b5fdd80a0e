/*
 * Checks that a context hands back the identifiers it was built from, that a default one yields
 * empty strings, and that copies of a context refer to one shared record instead of duplicating
 * it.
 */
#include "runtime/logger/hosts/context.h"

#include <gtest/gtest.h>

namespace kelvane::context {
namespace {

TEST(Context, CarriesItsDataOrAnEmptyRecord) {
  const Context none;
  EXPECT_TRUE(GetData(none).TransactionID.empty());
  EXPECT_TRUE(GetData(none).RequestID.empty());

  contextData d;
  d.TransactionID = "X";
  d.RequestID = "Y";
  d.ClientID = "C";
  const Context ctx(d);
  d.TransactionID = "changed after";  // the context keeps its own copy
  const Context copy = ctx;
  EXPECT_EQ(GetData(copy).TransactionID, "X");
  EXPECT_EQ(GetData(copy).RequestID, "Y");
  EXPECT_EQ(GetData(copy).ClientID, "C");
  EXPECT_EQ(&GetData(copy), &GetData(ctx));
}

}  // namespace
}  // namespace kelvane::context
