#pragma once
// Line reading for the parser.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "exception/error.h"
#include "procParser/parser.h"
#include "utils/stream.h"

namespace kelvane::procParser {

// What a reader gives when no further line can be delivered: an error of its own kind, so that
// it is told from a failure by what it is, not by its text ("End of File").
Error EndOfFile();
bool IsEndOfFile(const Error& err);

class procReader {
 public:
  virtual ~procReader();
  // The next line without its line end, or EndOfFile().
  virtual Result<std::string> ReadLine() = 0;
  // Closes the underlying stream when it can be closed.
  virtual Error Close() = 0;
  // As ReadLine, but the text is only valid until the next call; saves a copy per line.
  virtual Result<std::string_view> ReadLineView();

 private:
  std::string last_;
};

// Lines end at "\n", removed together with one "\r" before it; a final line without a line end
// is delivered too. A line and its line end must fit into MaxLineSize bytes: a longer line, a
// read error and the end of the input all end the lines alike.
class procReaderScanner final : public procReader {
 public:
  static constexpr size_t MaxLineSize = 64 * 1024;

  explicit procReaderScanner(utils::Reader& stream) : stream_(stream) {}
  Result<std::string> ReadLine() override;
  Error Close() override;
  Result<std::string_view> ReadLineView() override;

 private:
  // Reads more input behind the buffered bytes; false when no more can be held or read.
  bool fill();

  utils::Reader& stream_;
  std::unique_ptr<char[]> buf_;
  size_t cap_ = 0;
  size_t start_ = 0;    // first byte not yet delivered
  size_t end_ = 0;      // end of the buffered bytes
  size_t scanned_ = 0;  // bytes from start_ already known to hold no "\n"
  bool atEnd_ = false;  // the stream has nothing more to give
  bool stopped_ = false;
};

// The lines of a text that arrives in pieces (a program's output as it writes it), each handed
// to onLine as soon as it is complete, with the line ends of procReaderScanner. A line longer
// than MaxLineSize is not the end of the text here: onLine gets its first MaxLineSize bytes, the
// rest of it is passed over, and the lines after it follow. It holds at most one line of
// MaxLineSize bytes, however long the text.
class lineAssembler {
 public:
  static constexpr size_t MaxLineSize = procReaderScanner::MaxLineSize;

  explicit lineAssembler(std::function<void(std::string_view)> onLine)
      : onLine_(std::move(onLine)) {}
  void Feed(std::string_view piece);
  // The end of the text: hands over a last line that has no line end.
  void Finish();

 private:
  void deliver();

  std::function<void(std::string_view)> onLine_;
  std::string line_;
  bool cut_ = false;  // line_ holds only the start of a longer line
};

}  // namespace kelvane::procParser
