#include "exception/osError.h"

#include <cstring>

namespace kelvane::errors {

std::string OSErrorText(int err) {
  // Unlike strerror, a constant text: safe beside other threads.
  const char* desc = strerrordesc_np(err);
  return desc ? desc : "Unknown error " + std::to_string(err);
}

std::string OSErrorTextLower(int err) {
  std::string text = OSErrorText(err);
  // Text starting with anything but an ASCII capital stays as it is.
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

namespace {
class osError final : public ErrorValue {
 public:
  osError(std::string text, int err) : text_(std::move(text)), errno_(err) {}
  std::string Error() const override { return text_; }
  int Errno() const { return errno_; }

 private:
  std::string text_;
  int errno_;
};
}  // namespace

Error OSError(std::string_view op, const std::string& path, int err) {
  return std::make_shared<osError>(std::string(op) + " " + path + ": " + OSErrorText(err), err);
}

Error OSErrorLower(std::string_view op, const std::string& path, int err) {
  return std::make_shared<osError>(std::string(op) + " " + path + ": " + OSErrorTextLower(err),
                                   err);
}

int ErrnoOf(const Error& err) {
  const auto* os = dynamic_cast<const osError*>(err.get());
  return os ? os->Errno() : 0;
}

}  // namespace kelvane::errors
