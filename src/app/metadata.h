/*
 * Defines the records that carry build information from a JSON document to the version answer.
 * Metadata groups the file's version numbers and texts with build and start data; Version is the
 * flat record made from it for output. The field macros tie each member to a JSON key, so the
 * keys, not the member names, are the outside format.
 */
#pragma once
// Build metadata and the Version command's record.
#include <cstdint>
#include <string>

#include "json/fields.h"
#include "json/time.h"
#include "utils/stream.h"

namespace kelvane::app {

struct SymanticVersion {
  int32_t Major{};
  int32_t Minor{};
  int32_t Patch{};
  int32_t Build{};
  KELVANE_FIELDS(SymanticVersion, KELVANE_FIELD(Major, "major"), KELVANE_FIELD(Minor, "minor"),
                 KELVANE_FIELD(Patch, "patch"), KELVANE_FIELD(Build, "build"))
  std::string String() const;
};

struct FixedFileInfo {
  SymanticVersion FileVersion;
  SymanticVersion ProductVersion;
  std::string FileType;
  KELVANE_FIELDS(FixedFileInfo, KELVANE_FIELD(FileVersion, "FileVersion"),
                 KELVANE_FIELD(ProductVersion, "ProductVersion"),
                 KELVANE_FIELD(FileType, "FileType"))
};

// Some keys differ from their members: Filename is "OriginalFilename" and Description is
// "FileDescription". A changed key no longer matches the document.
struct StringFileInfo {
  std::string Description;
  std::string Copyright;
  std::string Filename;
  std::string ProductVersion;
  std::string ProductName;
  KELVANE_FIELDS(StringFileInfo, KELVANE_FIELD(Description, "FileDescription"),
                 KELVANE_FIELD(Copyright, "LegalCopyright"),
                 KELVANE_FIELD(Filename, "OriginalFilename"),
                 KELVANE_FIELD(ProductVersion, "ProductVersion"),
                 KELVANE_FIELD(ProductName, "ProductName"))
};

struct Metadata {
  // The app:: prefix is needed because the member has the same name as its type and hides it
  // inside this struct.
  app::FixedFileInfo FixedFileInfo;
  app::StringFileInfo StringFileInfo;
  json::Time RunningSince;
  json::Time CompiledOn;
  std::string BuildSHA;
  KELVANE_FIELDS(Metadata, KELVANE_FIELD(FixedFileInfo, "FixedFileInfo"),
                 KELVANE_FIELD(StringFileInfo, "StringFileInfo"),
                 KELVANE_FIELD(RunningSince, "RunningSince"),
                 KELVANE_FIELD(CompiledOn, "CompiledOn"), KELVANE_FIELD(BuildSHA, "BuildSHA"))
};

// The keys mix two styles, "file_version" beside "lastModifiedOn", and go out exactly as written
// here.
struct Version {
  std::string Name;
  std::string FileVersion;
  std::string ProductVersion;
  json::Time LastModifiedOn;
  std::string BuildSHA;
  json::Time CompiledOn;
  json::Time RunningSince;
  KELVANE_FIELDS(Version, KELVANE_FIELD(Name, "name"), KELVANE_FIELD(FileVersion, "file_version"),
                 KELVANE_FIELD(ProductVersion, "product_version"),
                 KELVANE_FIELD(LastModifiedOn, "lastModifiedOn"),
                 KELVANE_FIELD(BuildSHA, "build_sha"), KELVANE_FIELD(CompiledOn, "compiled_on"),
                 KELVANE_FIELD(RunningSince, "running_since"))
};

// Refers to the cached record instead of copying it; the cache is static, so the reference stays
// valid after the call.
struct [[nodiscard]] MetadataResult {
  const Metadata& metadata;
  Error err;
};

// The cached metadata; the first call builds it and reports a decoding failure once.
MetadataResult GetMetadata();
// Fails when GetMetadata reports an error. Since that happens only on the first call, a later call
// builds its record from whatever the cache holds.
Result<Version> CreateVersion();
// Writes the Version record as compact JSON.
Error WriteVersion(utils::Writer& w);

// Parses an RFC 1123 time with a numeric zone ("Tue, 09 Dec 2025 06:40:34 +0000").
Result<json::Time> ParseRFC1123Z(const std::string& text);

}  // namespace kelvane::app
