#include "env/childEnvironment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "runtime/logger/logger.h"
#include "utils/transaction.h"

namespace kelvane::env {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::optional<std::string> untrustedSearchDir(std::string_view entry, uid_t self) {
  // An empty entry or a relative one is looked up from the working directory, which may be
  // anybody's.
  if (entry.empty()) return "empty, standing for the working directory";
  if (entry.front() != '/') return "not an absolute path";
  struct stat st {};
  if (::stat(std::string(entry).c_str(), &st) != 0) return "no such directory";
  if (!S_ISDIR(st.st_mode)) return "not a directory";
  if (st.st_uid != 0 && st.st_uid != self) {
    return "owned by user " + std::to_string(st.st_uid) + ", neither root nor this process's user";
  }
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return "writable by group or others";
  return std::nullopt;
}

SearchPath filterSearchPath(const std::optional<std::string>& path, uid_t self) {
  SearchPath out;
  if (path) {
    std::string_view rest = *path;
    for (;;) {
      size_t colon = rest.find(':');
      std::string_view entry = rest.substr(0, colon);
      bool seen = std::ranges::find(out.dirs, entry) != out.dirs.end() ||
                  std::ranges::find(out.dropped, entry, &DroppedEntry::entry) != out.dropped.end();
      if (!seen) {
        if (auto why = untrustedSearchDir(entry, self)) {
          out.dropped.push_back({std::string(entry), std::move(*why)});
        } else {
          out.dirs.emplace_back(entry);
        }
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  if (out.dirs.empty()) {
    std::string_view fallback = kFallbackSearchPath;
    for (size_t at = 0; at <= fallback.size();) {
      size_t colon = std::min(fallback.find(':', at), fallback.size());
      out.dirs.emplace_back(fallback.substr(at, colon - at));
      at = colon + 1;
    }
  }
  return out;
}

ChildEnvironment buildChildEnvironment(const std::optional<std::string>& path,
                                       const std::optional<std::string>& tz, uid_t self) {
  ChildEnvironment out{filterSearchPath(path, self), {}};
  std::string joined;
  for (const auto& dir : out.search.dirs) joined += (joined.empty() ? "" : ":") + dir;
  out.entries.push_back(std::string("LC_ALL=") + kChildLocale);
  out.entries.push_back("PATH=" + joined);
  // The crash count is a count of local days: the zone stays the one the agent runs in.
  if (tz) out.entries.push_back("TZ=" + *tz);
  return out;
}

const SpawnEnvironment& processChildEnvironment() {
  static const SpawnEnvironment built = [] {
    SpawnEnvironment s{buildChildEnvironment(variable("PATH"), variable("TZ"), ::geteuid()), {}};
    for (auto& entry : s.env.entries) s.envp.push_back(entry.data());
    s.envp.push_back(nullptr);
    for (const auto& d : s.env.search.dropped) {
      logger::Get().Debug(utils::Transaction(),
                          "PATH entry \"%v\" left out of the programs' search path: %v", d.entry,
                          d.why);
    }
    return s;
  }();
  return built;
}

std::optional<std::string> resolveProgram(const std::string& name,
                                          const std::vector<std::string>& dirs) {
  if (name.find('/') != std::string::npos) return name;
  if (name.empty()) return std::nullopt;
  for (const auto& dir : dirs) {
    std::string candidate = dir + "/" + name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace kelvane::env
