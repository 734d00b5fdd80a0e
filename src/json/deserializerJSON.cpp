/*
 * Decodes the first JSON value of a file, a string or a stream into the caller's target and
 * reports failures as coded exceptions. The entry points check their arguments and then meet in
 * decodeFirstValue, which finds where the value ends, parses just that slice and binds the
 * resulting document to the target. Files and strings arrive complete in the buffer, while a
 * stream is pulled in chunks by the same scanning loops.
 */
#include "json/deserializerJSON.h"

#include <cerrno>

#include "exception/exception.h"
#include "exception/osError.h"
#include "json/decode.h"
#include "json/errorCodes.h"
#include "json/indentedSize.h"
#include "utils/inputFile.h"

namespace kelvane::json {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes that end a number or a literal.
bool isDelimiter(char c) {
  switch (c) {
    case ',':
    case ':':
    case '[':
    case ']':
    case '{':
    case '}':
    case '"':
      return true;
    default:
      return isSpace(c);
  }
}

Error failedToDeserialize(Error inner) {
  return exception::New(JSONFailedToDeserialize, std::move(inner));
}

// Decodes the first JSON value of buf followed by what `more` still yields (null: nothing).
// It reads only until the value's end is found, refusing nesting past the limit as soon as
// it is seen, so a deep or endless input costs neither stack nor unbounded memory there.
Error decodeFirstValue(const Target& t, std::string buf, utils::Reader* more) {
  // Text that is one whole document (the usual file) needs no search for the first value's end.
  if (!more) {
    // A failed parse is not an error yet: text such as "{} x" falls through to the scan below,
    // which cuts out the first value. A failed bind is final.
    if (auto doc = ParseExact(buf)) {
      if (Error err = t.Bind(*doc)) return failedToDeserialize(err);
      return nullptr;
    }
  }
  Error readErr;
  // Appending can move the buffer, so the scan keeps indexes into it, never pointers. After the
  // end or an error the reader is dropped and not asked again.
  auto fill = [&]() -> bool {
    if (!more) return false;
    char chunk[4096];
    auto n = more->Read(chunk, sizeof chunk);
    if (!n || *n == 0) {
      if (!n) readErr = n.error();
      more = nullptr;
      return false;
    }
    buf.append(chunk, *n);
    return true;
  };
  size_t pos = 0;
  for (;;) {
    while (pos < buf.size() && isSpace(buf[pos])) ++pos;
    if (pos < buf.size() || !fill()) break;
  }
  // Blank input and a stray closer hold no value to parse, so they get a code of their own.
  if (pos == buf.size() || buf[pos] == ']' || buf[pos] == '}') {
    return exception::New(JSONInvalidStream);
  }
  const size_t start = pos;
  size_t end = std::string::npos;
  const char first = buf[pos];
  if (first == '{' || first == '[' || first == '"') {
    // Both bracket kinds share one count, so "[}" ends the scan too and ParseExact refuses it.
    // Brackets inside strings don't count: in {"a":"}"} the depth returns to 0 only at the last
    // byte, giving end = 9.
    int depth = 0;
    bool inString = false, escaped = false;
    for (;; ++pos) {
      if (pos == buf.size() && !fill()) break;
      char c = buf[pos];
      if (inString) {
        if (escaped) {
          escaped = false;
        } else if (c == '\\') {
          escaped = true;
        } else if (c == '"') {
          inString = false;
          if (depth == 0) {
            end = pos + 1;
            break;
          }
        }
      } else if (c == '"') {
        inString = true;
      } else if (c == '{' || c == '[') {
        if (++depth > detail::kMaxDepth)
          return failedToDeserialize(errors::New("exceeded max depth"));
      } else if ((c == '}' || c == ']') && --depth == 0) {
        end = pos + 1;
        break;
      }
    }
  } else {
    // A bare token shows its end only by the byte after it: "12 34" stops at index 2 and yields
    // 12.
    for (++pos;; ++pos) {
      if (pos == buf.size() && !fill()) break;
      if (isDelimiter(buf[pos])) {
        end = pos;
        break;
      }
    }
  }
  // Running out of input is normal for a bare number, and ParseExact rejects an unclosed
  // container. A read error must come first, or "12" cut from "123" would pass as a whole number.
  if (end == std::string::npos) {
    if (readErr) return failedToDeserialize(readErr);
    end = buf.size();
  }
  auto doc = ParseExact(std::string_view(buf).substr(start, end - start));
  if (!doc) return failedToDeserialize(doc.error());
  if (Error err = t.Bind(*doc)) return failedToDeserialize(err);
  return nullptr;
}

Error openError(const std::string& path, int code) {
  const char* kind = code == ENOENT                    ? JSONFileNotFound
                     : code == EACCES || code == EPERM ? JSONFilePermissionDenied
                                                       : JSONInvalidFilePathOrUnableToRead;
  return exception::New(kind, errors::OSError("open", path, code));
}

Result<std::string> readWholeFile(const std::string& path) {
  auto fd = utils::OpenRegularFile(path);
  if (!fd) return Fail(openError(path, fd.error()));
  utils::FileReader file(*fd, path, kMaxFileBytes);
  auto bytes = utils::ReadAll(file);
  if (!bytes) return Fail(exception::New(JSONInvalidFilePathOrUnableToRead, bytes.error()));
  return bytes;
}

}  // namespace

Error Deserialize(Target t, utils::Reader& stream) {
  // An empty Target has no bind function either, so this check must precede Bind.
  if (t.IsAbsent()) return exception::New(JSONNotAPointerOrNil);
  return decodeFirstValue(t, {}, &stream);
}

Error ReadFile(Target t, const std::string& path, size_t maxIndentedBytes) {
  if (path.empty()) return exception::New(JSONEmptyFilePath);
  auto bytes = readWholeFile(path);
  if (!bytes) return bytes.error();
  if (t.IsAbsent()) return exception::New(JSONNotAPointerOrNil);
  // SIZE_MAX, the default, skips the measuring. Refusing before the decode leaves the target
  // untouched.
  if (maxIndentedBytes != SIZE_MAX && IndentedSizeAtLeast(*bytes) > maxIndentedBytes) {
    return failedToDeserialize(errors::New(path + " would be larger than " +
                                           std::to_string(maxIndentedBytes) +
                                           " bytes written indented"));
  }
  return decodeFirstValue(t, std::move(*bytes), nullptr);
}

Error ReadString(Target t, std::string_view text) {
  // Only zero-length text is caught here; text of blanks alone ends as JSONInvalidStream.
  if (text.empty()) return exception::New(JSONBlankString);
  if (t.IsAbsent()) return exception::New(JSONNotAPointerOrNil);
  return decodeFirstValue(t, std::string(text), nullptr);
}

}  // namespace kelvane::json
