/*
 * Builds the process-wide metadata from build constants and an embedded JSON document, and derives
 * the version answer from it. WriteVersion calls CreateVersion, which calls GetMetadata; an error
 * at any stage is returned before anything is written to the writer.
 */
#include "app/metadata.h"

#include <time.h>
#include <unistd.h>

#include "buildInfo.h"
#include "json/decode.h"
#include "json/encode.h"
#include "utils/fdIO.h"

namespace kelvane::app {

std::string SymanticVersion::String() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Patch) + "." +
         std::to_string(Build);
}

Result<json::Time> ParseRFC1123Z(const std::string& text) {
  struct tm tm {};
  const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S %z", &tm);
  // Text left over after the zone is refused as well as a mismatch.
  if (end == nullptr || *end != '\0') {
    return Fail(errors::New("parsing time \"" + text + "\" as RFC 1123 with numeric zone"));
  }
  // Read before timegm, which normalises the structure and may reset the offset. For 06:40:34
  // +0100, timegm takes the clock time as UTC and subtracting 3600 gives 05:40:34 UTC.
  long offset = tm.tm_gmtoff;
  json::Time t;
  t.unixSeconds = static_cast<int64_t>(timegm(&tm)) - offset;
  t.offsetSeconds = static_cast<int32_t>(offset);
  return t;
}

MetadataResult GetMetadata() {
  static Metadata cache;
  static bool filled = false;
  if (filled) return {cache, nullptr};
  auto compiled = ParseRFC1123Z(kBuildDate);
  // An unreadable build date is not fatal: it is printed, and the current time stands in.
  if (!compiled) {
    std::string line = compiled.error()->Error() + "\n";
    (void)utils::WriteAll(STDOUT_FILENO, line);
  }
  cache.RunningSince = json::Time::NowLocal();
  cache.BuildSHA = kBuildCommitSHA;
  cache.CompiledOn = compiled ? *compiled : json::Time::NowUTC();
  // Set before decoding, so a failed decode is not tried again.
  filled = true;
  Error err;
  auto doc = json::ParseDocument(kMetadataDocument);
  if (!doc) {
    err = doc.error();
  } else {
    err = json::Unmarshal(*doc, cache);
  }
  return {cache, err};
}

Result<Version> CreateVersion() {
  auto [m, err] = GetMetadata();
  if (err) return Fail(err);
  Version v;
  v.Name = m.StringFileInfo.Filename;
  v.FileVersion = m.FixedFileInfo.FileVersion.String();
  v.ProductVersion = m.StringFileInfo.ProductVersion;
  v.BuildSHA = m.BuildSHA;
  v.CompiledOn = m.CompiledOn;
  v.RunningSince = m.RunningSince;
  return v;
}

Error WriteVersion(utils::Writer& w) {
  auto v = CreateVersion();
  if (!v) return v.error();
  auto text = json::MarshalCompact(*v);
  if (!text) return text.error();
  return w.Write(*text);
}

}  // namespace kelvane::app
