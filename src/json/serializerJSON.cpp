/*
 * Turns a borrowed value into indented JSON ending in a line feed, gathered in an encoder's
 * memory. Stream and file output share one path: the whole text is encoded first, then handed to a
 * writer in a single call. Block output takes the encoder's list of pieces instead.
 */
#include "json/serializerJSON.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "exception/exception.h"
#include "exception/osError.h"
#include "json/errorCodes.h"
#include "utils/fdIO.h"

namespace kelvane::json {
namespace {

Result<std::string> encode(const Value& v, size_t maxBytes = SIZE_MAX) {
  detail::encoder e(true, maxBytes);
  e.out.reserve(detail::kInitialCapacity);
  Error err = v.Encode(e);
  e.out += '\n';
  // The line feed counts too: with maxBytes 10, a 10-byte encoding becomes 11 bytes and fails
  // here.
  if (!err && e.out.size() > maxBytes) err = e.tooLarge();
  if (err) return Fail(exception::New(ErrJSONFailedToSerialize, err));
  // A member is not moved implicitly on return; without std::move the whole text would be copied.
  return std::move(e.out);
}

class fileWriter final : public utils::Writer {
 public:
  fileWriter(int fd, const std::string& path) : fd_(fd), path_(path) {}
  Error Write(std::string_view data) override {
    int err = utils::WriteAll(fd_, data);
    return err == 0 ? nullptr : errors::OSError("write", path_, err);
  }

 private:
  int fd_;
  // Borrowed, so the path must outlive the writer.
  const std::string& path_;
};

}  // namespace

Error Serialize(utils::Writer& w, const Value& v) {
  auto text = encode(v);
  if (!text) return text.error();
  return w.Write(*text);
}

Result<std::string> IndentedText(const Value& v, size_t maxBytes) {
  // The encoded text is the in-memory buffer itself: nothing to flush, nothing to copy.
  return encode(v, maxBytes);
}

Result<std::vector<std::string>> WriteBlocks(const Value& v) {
  detail::encoder e(true);
  e.blockSize = size_t{1} << 20;
  e.out.reserve(detail::kInitialCapacity);
  if (Error err = v.Encode(e)) return Fail(exception::New(ErrJSONFailedToSerialize, err));
  e.out += '\n';
  // The encoder still holds the unfinished tail, which becomes the last block.
  e.blocks.push_back(std::move(e.out));
  return std::move(e.blocks);
}

Error WriteFile(const std::string& path, const Value& v) {
  if (path.empty()) return exception::New(JSONEmptyFilePath);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return exception::New(ErrJSONFileCreateError, errors::OSError("open", path, errno));
  fileWriter out(fd, path);
  Error err = Serialize(out, v);
  // A failed close can mean the bytes never reached the disk.
  if (::close(fd) != 0 && !err) err = errors::OSError("close", path, errno);
  return err;
}

}  // namespace kelvane::json
