#pragma once
// The environment every program the plug-in starts gets, whatever environment the agent's
// service manager handed the plug-in: tools print numbers, dates, month names and headers the
// same way everywhere, and nothing in it makes root run code of another user's choosing.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::env {

// When no entry of the plug-in's PATH can be trusted, or it has none.
inline constexpr char kFallbackSearchPath[] =
    "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
// C-locale numbers, dates and headers with UTF-8 text; where a system lacks the locale the tools
// fall back to C, and the readers take both forms.
inline constexpr char kChildLocale[] = "C.UTF-8";

// Why a search-path entry is left out, or nothing when it is kept: it must be an absolute path
// naming a directory that root or the plug-in's own user owns and that neither group nor others
// may write.
std::optional<std::string> untrustedSearchDir(std::string_view entry, uid_t self);

struct DroppedEntry {
  std::string entry;
  std::string why;
  bool operator==(const DroppedEntry&) const = default;
};

struct SearchPath {
  std::vector<std::string> dirs;  // in PATH order, or those of the fallback
  std::vector<DroppedEntry> dropped;
};

// The trusted entries of path (unset: nothing), in order; the fallback when none is left. Each
// entry is kept or dropped once, however often it repeats.
SearchPath filterSearchPath(const std::optional<std::string>& path, uid_t self);

struct ChildEnvironment {
  SearchPath search;
  // "NAME=value", sorted: LC_ALL, PATH and, when the plug-in has it, TZ as given.
  std::vector<std::string> entries;
};

ChildEnvironment buildChildEnvironment(const std::optional<std::string>& path,
                                       const std::optional<std::string>& tz, uid_t self);

// The process's own, built at the first call (and the entries left out of its PATH logged then,
// at Debug); its `envp` is null-terminated and lives as long as the process.
struct SpawnEnvironment {
  ChildEnvironment env;
  std::vector<char*> envp;
};
const SpawnEnvironment& processChildEnvironment();

// The program a name stands for: a name holding "/" as it is, else the first executable
// regular file of that name in the search path; nothing when there is none.
std::optional<std::string> resolveProgram(const std::string& name,
                                          const std::vector<std::string>& dirs);

}  // namespace kelvane::env
