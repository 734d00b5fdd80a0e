#pragma once
// Writing values as indented JSON to a stream, a byte buffer or a file, each failure an
// exception with a code of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "exception/error.h"
#include "json/encode.h"
#include "utils/stream.h"

namespace kelvane::json {

// A reference to anything the writer can encode. It only borrows the value: build it in the
// call that writes it.
class Value {
 public:
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, Value>)
      Value(const T& v)  // NOLINT(google-explicit-constructor): implicit by design
      : value_(&v), encode_([](detail::encoder& e, const void* p) {
          return detail::encodeValue(e, *static_cast<const T*>(p));
        }) {}

  Error Encode(detail::encoder& e) const { return encode_(e, value_); }

 private:
  const void* value_;
  Error (*encode_)(detail::encoder&, const void*);
};

// The indented JSON text of v; an encoding failure, or a text longer than maxBytes, is
// "ErrJSONFailedToSerialize".
Result<std::string> IndentedText(const Value& v, size_t maxBytes = SIZE_MAX);

// The same text in blocks of about a MiB, in order: an answer of any size is held once.
Result<std::vector<std::string>> WriteBlocks(const Value& v);

// Writes v to the file at path, created or truncated.
Error WriteFile(const std::string& path, const Value& v);

// Encodes v in the indented form and writes it in one piece; on an encoding failure
// ("ErrJSONFailedToSerialize") nothing is written. A write error is returned as it is.
Error Serialize(utils::Writer& w, const Value& v);

}  // namespace kelvane::json
