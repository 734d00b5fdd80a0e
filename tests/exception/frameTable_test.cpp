#include <gtest/gtest.h>

#include "exception/exception.h"
#include "exception/longFrames_helpers.h"
#include "runtime/util/format.h"

namespace kelvane::exception {
namespace {

// Names and files are read out of the table in fixed-size pieces; the ones around and past a
// piece's size print whole, in the error stack as anywhere else.
TEST(FrameTable, LongNamesAndFilesPrintWhole) {
  const size_t lengths[] = {127, 128, 129, 255, 256, 300};
  const auto frames = longFrames::All();
  ASSERT_EQ(frames.size(), std::size(lengths));
  for (size_t i = 0; i < frames.size(); ++i) {
    const auto& f = frames[i];
    SCOPED_TRACE(lengths[i]);
    ASSERT_EQ(f.function.size(), lengths[i]) << f.function;
    ASSERT_EQ(f.file.size(), lengths[i]) << f.file;
    const std::string text = util::Sprintf("%+v", f.error);
    EXPECT_TRUE(text.starts_with("LongFrame\n\t\t" + f.function + "\n\t" + f.file + ":" +
                                 std::to_string(f.line) + "\n"))
        << text;
  }
}

}  // namespace
}  // namespace kelvane::exception
