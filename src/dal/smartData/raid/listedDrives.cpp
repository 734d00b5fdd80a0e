#include "dal/smartData/raid/listedDrives.h"

#include "dal/smartData/raid/identification.h"
#include "dal/util/dalUtil.h"

namespace kelvane::dal::raid {

Result<std::optional<identifiedDrive>> identifyDrive(SmartDataDalDependencies& deps,
                                                     procParser::Parser& parser,
                                                     std::string_view line) {
  auto drive = parseDriveLine(line);
  if (!drive) return std::nullopt;
  // Run directly, never through a shell: the list is written by another program.
  auto data = util::getCommandData(deps, parser, keyValueConfig(), drive->program,
                                   identificationArgs(*drive));
  if (!data) return Fail(data.error());
  return identifiedDrive{std::move(*drive), std::move(*data)};
}

}  // namespace kelvane::dal::raid
