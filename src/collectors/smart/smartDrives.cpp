/*
 * Locates the drive list and reads it into memory as lines, leaving their meaning to the callers.
 */
#include "collectors/smart/smartDrives.h"

#include "collectors/common/streamCloser.h"
#include "procParser/procReader.h"

namespace kelvane::collectors::smart {

std::string smartDrivesPath() { return std::string(smartDrivesDir) + smartDrivesFile; }

Result<std::vector<std::string>> getSMARTDrives(env::Env& env, const std::string& path) {
  auto stream = env.GetTrustedFileReader(path, smartDrivesMaxBytes);
  if (!stream) return Fail(stream.error());
  // Declared before the reader, so it is destroyed after it and the stream outlasts its user.
  streamCloser closer(**stream);
  procParser::procReaderScanner reader(**stream);
  std::vector<std::string> lines;
  while (auto line = reader.ReadLine()) lines.push_back(std::move(*line));
  return lines;
}

}  // namespace kelvane::collectors::smart
