#include "collectors/smart/listedDrives.h"

#include "collectors/common/readParsed.h"
#include "collectors/smart/identification.h"

namespace kelvane::collectors::smart {

Result<std::optional<identifiedDrive>> identifyDrive(const Platform& platform,
                                                     std::string_view line) {
  auto drive = parseDriveLine(line);
  if (!drive) return std::nullopt;
  // Run directly, never through a shell: the list is written by another program.
  auto data =
      RunParsedCommand(platform, keyValueConfig(), drive->program, identificationArgs(*drive));
  if (!data) return Fail(data.error());
  return identifiedDrive{std::move(*drive), std::move(*data)};
}

}  // namespace kelvane::collectors::smart
