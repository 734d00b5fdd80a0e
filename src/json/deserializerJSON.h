#pragma once
// Reading JSON from files, strings and streams into typed targets, each failure an exception
// with a code of its own.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "exception/error.h"
#include "utils/stream.h"

namespace kelvane::json {

// Defined in json/decode.h, which a source that reads into a record includes: the document type
// stays out of every other source.
template <class T>
Error UnmarshalExact(const nlohmann::json& doc, T& target);

// A reference to anything the reader can fill; a null pointer is an absent target.
class Target {
 public:
  Target() = default;
  Target(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  template <class T>
  Target(T* target)  // NOLINT(google-explicit-constructor): implicit by design
      : target_(target), bind_([](const nlohmann::json& doc, void* p) {
          return UnmarshalExact(doc, *static_cast<T*>(p));
        }) {
    static_assert(!std::is_const_v<T>, "a const value cannot be filled");
  }

  bool IsAbsent() const { return target_ == nullptr; }
  Error Bind(const nlohmann::json& doc) const { return bind_(doc, target_); }

 private:
  void* target_ = nullptr;
  Error (*bind_)(const nlohmann::json&, void*) = nullptr;
};

// The most a file read whole may hold (the configuration, the counter list beside the
// executable). The configuration route writes no more than this, so every file it writes is
// read again by the next run.
inline constexpr size_t kMaxFileBytes = size_t{16} << 20;

// Reads the whole file at path, up to kMaxFileBytes, and decodes its first JSON value into t.
// A text that would be larger than maxIndentedBytes written indented is refused unread
// (JSONFailedToDeserialize): what would be written again is known to be too large.
Error ReadFile(Target t, const std::string& path, size_t maxIndentedBytes = SIZE_MAX);

// Decodes the first JSON value of text into t; an empty text is "JSONBlankString".
Error ReadString(Target t, std::string_view text);

// Decodes one JSON value from the stream into t and reads no further than needed to find its
// end; what follows it is left alone.
Error Deserialize(Target t, utils::Reader& stream);

}  // namespace kelvane::json
