#include "collectors/smart/identification.h"

#include <algorithm>

namespace kelvane::collectors::smart {
namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  });
  return out;
}

// "SATA" or "SAS" when the text names one (SATA first: it is no SAS), else empty.
std::string_view protocolIn(std::string_view text) {
  std::string up = upper(text);
  if (up.find("SATA") != std::string::npos) return "SATA";
  if (up.find("SAS") != std::string::npos) return "SAS";
  return {};
}

// Lines only an NVMe drive's identification has; older smartctl (6.5) prints no "NVMe Version".
bool isNVMeKey(std::string_view upperKey) {
  for (std::string_view key :
       {"NVME VERSION", "NUMBER OF NAMESPACES", "TOTAL NVM CAPACITY", "PCI VENDOR/SUBSYSTEM ID"}) {
    if (upperKey == key) return true;
  }
  return false;
}

}  // namespace

procParser::Config keyValueConfig() {
  return procParser::Config{procParser::ModeSeparator, false, 0, ":"};
}

std::string valueOf(const procParser::Data& data, const std::string& key) {
  const auto* line = data.Find(key);
  // The key counts as a piece, so a line with a value has at least two.
  if (!line || line->Values.size() < 2) return {};
  return line->Values[1];  // pieces come trimmed
}

std::string serialNumber(const procParser::Data& data) {
  const char* key = data.Find("Serial Number") ? "Serial Number" : "Serial number";
  return valueOf(data, key);
}

std::string checkProtocol(const procParser::Data& data) {
  std::string protocol;
  for (const auto& line : data.Lines) {
    if (line.Values.empty()) continue;
    std::string_view named = protocolIn(line.Values[0]);
    if (named.empty() && line.Values.size() >= 2 && upper(line.Values[0]) == "TRANSPORT PROTOCOL") {
      named = protocolIn(line.Values[1]);
    }
    // A line that names nothing must not erase an earlier find.
    if (!named.empty()) protocol = named;
  }
  return protocol;
}

std::pair<std::string, std::string> checkSMARTSupport(const procParser::Data& data) {
  std::string available = "Not Available";
  std::string enabled = "Disabled";
  for (const auto& line : data.Lines) {
    // An NVMe drive's health log is mandatory, so smartctl prints no support line for it.
    if (!line.Values.empty() && isNVMeKey(upper(line.Values[0]))) return {"Available", "Enabled"};
    if (line.Values.size() < 2) continue;
    if (upper(line.Values[0]).find("SMART SUPPORT") == std::string::npos) continue;
    std::string value = upper(line.Values[1]);
    if (value.find("AVAILABLE") != std::string::npos) {
      // "Unavailable - device lacks SMART capability." holds the word too.
      if (std::string_view(value).substr(0, value.find(' ')) == "AVAILABLE") {
        available = "Available";
      }
    } else if (value.find("ENABLED") != std::string::npos) {
      enabled = "Enabled";
    }
  }
  return {available, enabled};
}

}  // namespace kelvane::collectors::smart
