#pragma once
// The settings of one logger instance.
#include <string>

#include "json/fields.h"
#include "runtime/logger/logLevel.h"

namespace kelvane::logger {

struct Config {
  std::string Name;      // registry name; empty means the process name
  std::string FileName;  // log file path; empty means derived from the names
  int MaxSize{};         // megabytes before rotation; below 1 means 20
  int MaxAge{};          // days a rotated file is kept; below 1 means 30
  int MaxBackups{};      // rotated files kept; below 1 means 5
  std::string ServiceName;
  std::string ServiceVersion;
  std::string ServiceOwner;
  std::string CommitSHA;
  std::string BuildNumber;
  std::string BuildVersion;
  std::string CurrentEnvironment;
  std::string Filler;  // host name used when the real one cannot be read; empty means "-"
  logger::LogLevel LogLevel;
  logger::Destination Destination;
  logger::LogFormat LogFormat;
  int RelativeCallDepth{};  // extra call levels to skip when naming the source line

  KELVANE_FIELDS(Config, KELVANE_FIELD(Name, "name"), KELVANE_FIELD(FileName, "filename"),
                 KELVANE_FIELD(MaxSize, "maxsize"), KELVANE_FIELD(MaxAge, "maxage"),
                 KELVANE_FIELD(MaxBackups, "maxbackups"), KELVANE_FIELD(ServiceName, "servicename"),
                 KELVANE_FIELD(ServiceVersion, "serviceversion"),
                 KELVANE_FIELD(ServiceOwner, "serviceowner"), KELVANE_FIELD(CommitSHA, "commitid"),
                 KELVANE_FIELD(BuildNumber, "buildnumber"),
                 KELVANE_FIELD(BuildVersion, "buildversion"),
                 KELVANE_FIELD(CurrentEnvironment, "environment"), KELVANE_FIELD(Filler, "filler"),
                 KELVANE_FIELD(LogLevel, "logLevel"), KELVANE_FIELD(Destination, "destination"),
                 KELVANE_FIELD(LogFormat, "format"),
                 KELVANE_FIELD(RelativeCallDepth, "RelativeCallDepth"))

  Config Clone() const { return *this; }
};

// The log file path: FileName when given; else the process name, "-" and Name without its
// blanks when Name is not the process name, ".log", in the invocation directory. An empty Name
// becomes the process name and the derived path is stored in FileName.
const std::string& ResolveFileName(Config& c);

}  // namespace kelvane::logger
