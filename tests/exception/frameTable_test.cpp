#include <gtest/gtest.h>

#include "exception/exception.h"
#include "exception/inlinedCalls_helpers.h"
#include "exception/longFrames_helpers.h"
#include "utils/format.h"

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
    const std::string text = utils::Sprintf("%+v", f.error);
    EXPECT_TRUE(text.starts_with("LongFrame\n\t\t" + f.function + "\n\t" + f.file + ":" +
                                 std::to_string(f.line) + "\n"))
        << text;
  }
}

// A call whose call instruction lies in inlined library code (std::function's call operator,
// std::invoke, std::visit) prints the line of the call, not that of a statement the compiler
// happened to place before the library's instructions.
TEST(FrameTable, CallsThroughInlinedLibraryCodeNameTheirLine) {
  for (const auto& call : inlinedCalls::All()) {
    SCOPED_TRACE(call.name);
    const std::string text = utils::Sprintf("%+v", call.error);
    const std::string frame = "\t\t" + call.function + "\n\t";
    const size_t at = text.find(frame);
    ASSERT_NE(at, std::string::npos) << text;
    const size_t end = text.find('\n', at + frame.size());
    EXPECT_EQ(text.substr(at + frame.size(), end - at - frame.size()),
              "tests/exception/inlinedCalls_helpers.cpp:" + std::to_string(call.line))
        << text;
  }
}

}  // namespace
}  // namespace kelvane::exception
