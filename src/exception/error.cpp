/*
 * Supplies the plain error, a fixed text behind a shared pointer, so even an empty text makes a
 * non-null Error.
 */
#include "exception/error.h"

namespace kelvane::errors {
namespace {
class plainError final : public ErrorValue {
 public:
  explicit plainError(std::string text) : text_(std::move(text)) {}
  std::string Error() const override { return text_; }

 private:
  std::string text_;
};
}  // namespace

Error New(std::string text) { return std::make_shared<plainError>(std::move(text)); }
}  // namespace kelvane::errors
