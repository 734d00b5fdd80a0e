/*
 * Turns the catalog's raw findings into records. Both entry points first ask the catalog whether
 * there is anything to report, return null without an error if not, and only then let newRecord
 * stamp the common fields and query the up-time.
 */
#include "dal/smartData/softwareRaid/softwareRaidData.h"

#include "dal/recordDefaults.h"
#include "dal/smartData/softwareRaid/checkSoftwareRAIDErrorState.h"
#include "dal/smartData/softwareRaid/raidDataCatalog.h"

namespace kelvane::dal::softwareRaid {
namespace {

std::shared_ptr<model::SoftwareRaidData> newRecord(RaidDataCatalog& catalog, std::string type) {
  auto res = std::make_shared<model::SoftwareRaidData>();
  res->Type = std::move(type);
  res->LastAccessedDateUTC = json::Time::NowUTC();
  res->CreateTimeUTC = json::Time::NowUTC();
  res->CreatedBy = kCreatedBy;
  // The up-time is optional: if it cannot be read, the record goes out without it.
  if (auto uptime = catalog.GetUptime()) res->Uptime = std::move(*uptime);
  return res;
}

}  // namespace

Result<std::shared_ptr<model::SoftwareRaidData>> GetData(SmartDataDalDependencies& deps) {
  auto catalog = GetCatalog(deps);
  auto text = catalog.GetData();
  if (!text) return Fail(text.error());
  if (text->empty()) return nullptr;
  auto res = newRecord(catalog, "mdadm");
  // Must look at the text before the next line moves it into the record.
  if (checkSoftwareRAIDErrorState(*text)) res->Status = 1;
  res->Data = std::move(*text);
  return res;
}

Result<std::shared_ptr<model::SoftwareRaidData>> GetRebootData(SmartDataDalDependencies& deps,
                                                               const json::Time& now) {
  auto catalog = GetCatalog(deps);
  auto count = catalog.GetRebootCount(now);
  if (!count) return Fail(count.error());
  // A count of 0 gives no record; a count of 2 gives one with RebootCount 2.
  if (*count < 1) return nullptr;
  auto res = newRecord(catalog, "reboot");
  res->RebootCount = *count;
  return res;
}

}  // namespace kelvane::dal::softwareRaid
