#pragma once
// Reading JSON from files, strings and streams into typed targets, each failure an exception
// with a code of its own.
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "exception/error.h"
#include "json/decode.h"
#include "utils/stream.h"

namespace kelvane::json {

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

class DeserializerJSON {
 public:
  virtual ~DeserializerJSON();
  virtual Error ReadFile(Target t, const std::string& path) = 0;
  virtual Error ReadString(Target t, std::string_view text) = 0;
};

class deserializerJSONImpl final : public DeserializerJSON {
 public:
  Error ReadFile(Target t, const std::string& path) override;
  Error ReadString(Target t, std::string_view text) override;
};

// Decodes one JSON value from the stream into t and reads no further than needed to find its
// end; what follows it is left alone.
Error Deserialize(Target t, utils::Reader& stream);

}  // namespace kelvane::json
