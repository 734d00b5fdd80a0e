#pragma once
// Errors are values: a shared pointer to an immutable error object, null meaning "no error".
// Both Error and Result are [[nodiscard]]: an error is handled or dropped in so many words.
#include <expected>
#include <memory>
#include <string>

namespace kelvane {

class ErrorValue {
 public:
  virtual ~ErrorValue() = default;
  // The error's text; for a coded exception, the code alone.
  virtual std::string Error() const = 0;
  // Rendering under a formatting verb ('s' or 'v'); plus is the %+v variant.
  // Plain errors print their text under every verb.
  virtual std::string Format(char verb, bool plus) const {
    (void)verb;
    (void)plus;
    return Error();
  }
};

class [[nodiscard]] Error : public std::shared_ptr<const ErrorValue> {
 public:
  using std::shared_ptr<const ErrorValue>::shared_ptr;
  Error() = default;
  Error(std::shared_ptr<const ErrorValue> err) noexcept
      : std::shared_ptr<const ErrorValue>(std::move(err)) {}
};

// An operation that yields a value or an error.
template <class T>
class [[nodiscard]] Result : public std::expected<T, Error> {
 public:
  using std::expected<T, Error>::expected;
  Result() = default;
  Result(std::expected<T, Error> r) : std::expected<T, Error>(std::move(r)) {}
};

inline std::unexpected<Error> Fail(Error e) { return std::unexpected<Error>(std::move(e)); }

namespace errors {
// A plain error with the given text.
Error New(std::string text);
}  // namespace errors

}  // namespace kelvane
