#pragma once
#include <cstring>
#include <string>

namespace kelvane::env {

// The system's text for an errno value, starting lower case ("no such file or directory").
inline std::string osErrorText(int err) {
  const char* desc = strerrordesc_np(err);
  std::string text = desc ? desc : "errno " + std::to_string(err);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

}  // namespace kelvane::env
