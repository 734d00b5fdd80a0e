/*
 * Checks what is read out of smartctl -i text: serial number, protocol, SMART support and the
 * identity fields of a drive record. Text from a fixture or a literal goes through the real line
 * parser with keyValueConfig(), and the parsed data is handed to the function under test, so a
 * change to how keys and values are split can fail these tests too. The cases sit in tables, and a
 * failure prints the fixture name or text of its case.
 */
#include "collectors/smart/identification.h"

#include <gtest/gtest.h>

#include "collectors/smart/smartTestKit.h"
#include "model/smartRaidData.h"

namespace kelvane::collectors::smart {
namespace {

using smarttest::parsed;
using testing::Fixture;

// A parse error is reported by parsed() as a test failure, and the case then goes on with empty
// data.
procParser::Data identification(const std::string& text) { return parsed(keyValueConfig(), text); }

TEST(Identification, DrivesAsSmartctlDescribesThem) {
  struct driveCase {
    const char* fixture;
    const char* serial;
    const char* protocol;
    const char* available;
    const char* enabled;
  };
  const driveCase cases[] = {
      {"smartctl-i-sata.txt", "S3Z1NB0K123456A", "SATA", "Available", "Enabled"},
      // Only the value of "Transport protocol" names SAS.
      {"smartctl-i-sas.txt", "S0M1ABCD0000B1234567", "SAS", "Available", "Enabled"},
      // NVMe drives print no support line: their health log is always there.
      {"smartctl-i-nvme.txt", "S5H9NS0NA12345B", "", "Available", "Enabled"},
      // Older smartctl prints no "NVMe Version" line.
      {"smartctl-6.5-i-nvme.txt", "S2GMNCAGA01234X", "", "Available", "Enabled"},
      {"smartctl-i-no-smart.txt", "vd-0001", "", "Not Available", "Disabled"},
  };
  for (const auto& c : cases) {
    auto data = identification(Fixture(c.fixture));
    EXPECT_EQ(serialNumber(data), c.serial) << c.fixture;
    EXPECT_EQ(checkProtocol(data), c.protocol) << c.fixture;
    auto [available, enabled] = checkSMARTSupport(data);
    EXPECT_EQ(available, c.available) << c.fixture;
    EXPECT_EQ(enabled, c.enabled) << c.fixture;
  }
}

TEST(Identification, SerialNumber) {
  struct serialCase {
    const char* text;
    const char* serial;
  };
  // The key is known in two spellings, and the upper-case one is preferred when both are present.
  // Blanks and tabs around a value are trimmed, so a value made of blanks reads the same as a
  // missing key: empty.
  const serialCase cases[] = {
      {"Serial Number:    ABC123\n", "ABC123"},
      {"Serial number:    abc123\n", "abc123"},
      {"Serial Number:    UPPER\nSerial number:    lower\n", "UPPER"},
      // The upper-case key present without a value hides the lower-case one.
      {"Serial Number:\nSerial number:    lower\n", ""},
      {"Serial Number:   \t \n", ""},
      {"Device Model:     X\n", ""},
      // Every ":" splits, also inside the value.
      {"Serial Number:    WD:123\n", "WD"},
  };
  for (const auto& c : cases) EXPECT_EQ(serialNumber(identification(c.text)), c.serial) << c.text;
}

TEST(Identification, ProtocolInOutputOrder) {
  struct protocolCase {
    const char* text;
    const char* protocol;
  };
  // The last line that names a protocol decides. With "SAS Address" before "SATA Version is" the
  // result is SATA; with the two swapped it is SAS. A line that names neither, such as the Device
  // Model after the transport line, leaves the result as it was.
  const protocolCase cases[] = {
      {"SATA Version is:  SATA 3.2, 6.0 Gb/s\n", "SATA"},
      {"Transport protocol:   SAS (SPL-3)\n", "SAS"},
      {"transport PROTOCOL:   sata\n", "SATA"},
      {"Transport protocol:   Fibre channel (FCP-2)\n", ""},
      // Values other than the transport's never count.
      {"Device Model:     SAS-like name\n", ""},
      {"SAS Address:      0x5000\nSATA Version is:  SATA 3.2\n", "SATA"},
      {"SATA Version is:  SATA 3.2\nSAS Address:      0x5000\n", "SAS"},
      {"SATA Version is:  SATA 3.2\nTransport protocol: SAS\nDevice Model: X\n", "SAS"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(checkProtocol(identification(c.text)), c.protocol) << c.text;
}

TEST(Identification, SmartSupportLines) {
  struct supportCase {
    const char* text;
    const char* available;
    const char* enabled;
  };
  // The pair starts as "Not Available" and "Disabled"; a support line can raise one half, an NVMe
  // key raises both. Letter case is ignored in the key and in "enabled". "Unavailable" contains
  // "available", so a plain search that ignores case would turn that row into "Available".
  const supportCase cases[] = {
      {"SMART support is: Available - device has SMART capability.\nSMART support is: Enabled\n",
       "Available", "Enabled"},
      {"SMART support is: Unavailable - device lacks SMART capability.\n", "Not Available",
       "Disabled"},
      {"SMART support is: Available - device has SMART capability.\nSMART support is: Disabled\n",
       "Available", "Disabled"},
      // A line that says Available is not read for Enabled.
      {"SMART support is: Available and Enabled\n", "Available", "Disabled"},
      {"smart SUPPORT is: enabled\n", "Not Available", "Enabled"},
      // Nothing sets the values back.
      {"SMART support is: Enabled\nSMART support is: Unavailable\n", "Not Available", "Enabled"},
      {"SMART support is:\n", "Not Available", "Disabled"},
      {"Model Number: X\nNVMe Version:   1.4\n", "Available", "Enabled"},
      {"nvme version:   2.0\n", "Available", "Enabled"},
      {"Model Number: X\nNumber of Namespaces:   1\n", "Available", "Enabled"},
      {"Total NVM Capacity:   1,000,204,886,016 [1.00 TB]\n", "Available", "Enabled"},
      {"PCI Vendor/Subsystem ID:   0x144d\n", "Available", "Enabled"},
      // A SATA drive's lines that look alike.
      {"Namespace 1 Size/Capacity: 512\nUser Capacity: 500,107,862,016 bytes\n", "Not Available",
       "Disabled"},
      // Only the key names an NVMe drive.
      {"Model Number: NVMe Version 2\n", "Not Available", "Disabled"},
  };
  for (const auto& c : cases) {
    auto [available, enabled] = checkSMARTSupport(identification(c.text));
    EXPECT_EQ(available, c.available) << c.text;
    EXPECT_EQ(enabled, c.enabled) << c.text;
  }
}

TEST(Identification, FillIdentityNeedsASerialNumber) {
  smartDrive typed{"smartctl", true, "sat", "/dev/sdb"};
  model::SMARTRaidDeviceData device;
  fillIdentity(device, typed, identification(Fixture("smartctl-i-sata.txt")));
  EXPECT_EQ(device.DeviceType, "sat");
  EXPECT_EQ(device.DeviceName, "/dev/sdb");
  EXPECT_EQ(device.SerialNumber, "S3Z1NB0K123456A");
  EXPECT_EQ(device.SMARTAvailable, "Available");
  EXPECT_EQ(device.SMARTEnabled, "Enabled");

  model::SMARTRaidDeviceData unnamed;
  // Without a serial number these fields stay empty, even though typed holds a path and the text
  // says Enabled.
  fillIdentity(unnamed, typed, identification("Device Model: X\nSMART support is: Enabled\n"));
  EXPECT_EQ(unnamed.DeviceName, "");
  EXPECT_EQ(unnamed.SMARTEnabled, "");
}

}  // namespace
}  // namespace kelvane::collectors::smart
