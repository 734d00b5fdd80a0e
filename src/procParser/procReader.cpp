#include "procParser/procReader.h"

#include <algorithm>
#include <cstring>

namespace kelvane::procParser {
namespace {
constexpr size_t firstBufferSize = 4096;

class endOfFileError final : public ErrorValue {
 public:
  std::string Error() const override { return "End of File"; }
};

std::string_view dropCR(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}
}  // namespace

Error EndOfFile() {
  // Immutable, so one value serves every reader of the process.
  static const kelvane::Error end = std::make_shared<endOfFileError>();
  return end;
}

bool IsEndOfFile(const Error& err) { return dynamic_cast<const endOfFileError*>(err.get()); }

procReader::~procReader() = default;

Result<std::string_view> procReader::ReadLineView() {
  auto line = ReadLine();
  if (!line) return Fail(line.error());
  last_ = std::move(*line);
  return std::string_view(last_);
}

Result<std::string> procReaderScanner::ReadLine() {
  auto line = ReadLineView();
  if (!line) return Fail(line.error());
  return std::string(*line);
}

Result<std::string_view> procReaderScanner::ReadLineView() {
  for (;;) {
    const char* from = buf_.get() + start_;
    size_t len = end_ - start_;
    if (const void* nl =
            len > scanned_ ? std::memchr(from + scanned_, '\n', len - scanned_) : nullptr) {
      size_t n = static_cast<const char*>(nl) - from;
      start_ += n + 1;
      scanned_ = 0;
      return dropCR(std::string_view(from, n));
    }
    scanned_ = len;
    if (atEnd_) {
      if (len == 0) return Fail(EndOfFile());
      // The final line has no line end; a lone "\r" there is what is left of one.
      start_ = end_;
      scanned_ = 0;
      return dropCR(std::string_view(from, len));
    }
    if (!fill()) return Fail(EndOfFile());
  }
}

bool procReaderScanner::fill() {
  if (stopped_) return false;
  if (start_ > 0) {
    std::memmove(buf_.get(), buf_.get() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  if (end_ == cap_) {
    if (cap_ >= MaxLineSize) {
      // A full buffer without a line end: the line still fits only if the input ends here.
      char probe;
      auto n = stream_.Read(&probe, 1);
      if (n && *n == 0) {
        atEnd_ = true;
        return true;
      }
      stopped_ = true;
      return false;
    }
    size_t cap = cap_ == 0 ? firstBufferSize : std::min(cap_ * 2, MaxLineSize);
    auto grown = std::make_unique_for_overwrite<char[]>(cap);
    if (end_ > 0) std::memcpy(grown.get(), buf_.get(), end_);
    buf_ = std::move(grown);
    cap_ = cap;
  }
  auto n = stream_.Read(buf_.get() + end_, cap_ - end_);
  // A read error ends the input like its end does; what was read before still counts.
  if (!n || *n == 0) {
    atEnd_ = true;
    return true;
  }
  end_ += std::min(*n, cap_ - end_);
  return true;
}

Error procReaderScanner::Close() {
  if (auto* closer = dynamic_cast<utils::ReadCloser*>(&stream_)) return closer->Close();
  return nullptr;
}

void lineAssembler::Feed(std::string_view piece) {
  while (!piece.empty()) {
    size_t nl = piece.find('\n');
    std::string_view part = piece.substr(0, nl);
    size_t room = MaxLineSize - line_.size();
    if (part.size() > room) cut_ = true;
    line_.append(part.substr(0, room));
    if (nl == std::string_view::npos) return;
    deliver();
    piece.remove_prefix(nl + 1);
  }
}

void lineAssembler::Finish() {
  if (!line_.empty() || cut_) deliver();
}

void lineAssembler::deliver() {
  // A cut line keeps its bytes as they are: what ends it is not its end.
  onLine_(cut_ ? std::string_view(line_) : dropCR(line_));
  line_.clear();
  cut_ = false;
}

}  // namespace kelvane::procParser
