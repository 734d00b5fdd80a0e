/*
 * Turns errno values into text and into errors naming the operation and path; OSErrorText is the
 * wording behind the other two functions.
 */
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

Error OSError(std::string_view op, const std::string& path, int err) {
  return New(std::string(op) + " " + path + ": " + OSErrorText(err));
}

}  // namespace kelvane::errors
