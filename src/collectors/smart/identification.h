#pragma once
// Reading a drive's identification (`smartctl -i`) and other "key: value" outputs.
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "collectors/smart/smartDrive.h"
#include "exception/error.h"
#include "procParser/parser.h"
#include "utils/stream.h"

namespace kelvane::collectors::smart {

// Every line as its ":"-separated, trimmed pieces, keyed by the first piece. Every ":" splits,
// also one inside a value.
procParser::Config keyValueConfig();

// The second piece of the line under key; empty when the key is absent or has no value.
std::string valueOf(const procParser::Data& data, const std::string& key);

// The value of "Serial Number", or of "Serial number" when the former key is absent.
std::string serialNumber(const procParser::Data& data);

// "SATA" or "SAS" as the output names it: in a key, or in the value of "Transport protocol"
// (the only place a SAS drive names it). Lines are visited in output order; the last one that
// names a protocol decides.
std::string checkProtocol(const procParser::Data& data);

// (available, enabled): "Available" once a "SMART support is" line's value starts with the word
// Available, "Enabled" once another such line's value holds Enabled; else "Not Available",
// "Disabled".
std::pair<std::string, std::string> checkSMARTSupport(const procParser::Data& data);

// Identity of a drive that both SMART answers carry. Leaves the device untouched when the
// output has no usable serial number.
template <class Device>
void fillIdentity(Device& device, const smartDrive& drive, const procParser::Data& data) {
  std::string serial = serialNumber(data);
  if (serial.empty()) return;
  device.SerialNumber = std::move(serial);
  device.DeviceType = drive.type;
  device.DeviceName = drive.name;
  std::tie(device.SMARTAvailable, device.SMARTEnabled) = checkSMARTSupport(data);
}

}  // namespace kelvane::collectors::smart
