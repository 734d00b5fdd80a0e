#include "env/envImpl.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "env/command.h"
#include "env/fileReader.h"
#include "env/osError.h"
#include "exception/exception.h"
#include "procParser/splitLines.h"
#include "runtime/util/args.h"

namespace kelvane::env {
namespace {

// Entries of a directory without "." and ".."; 0 when it cannot be listed at all.
size_t countEntries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  size_t count = 0;
  for (;;) {
    errno = 0;
    const dirent* e = ::readdir(d);
    if (!e) break;
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ++count;
  }
  if (errno != 0) count = 0;
  ::closedir(d);
  return count;
}

// printf-style with %s verbs only, which is all a directory pattern uses; "%%" is a percent
// sign. The text of a missing argument marks the mistake instead of guessing one.
std::string formatPattern(std::string_view pattern, const std::vector<std::string_view>& args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
      continue;
    }
    char verb = pattern[i + 1];
    if (verb == 's') {
      out += next < args.size() ? args[next++] : std::string_view("%!s(MISSING)");
      ++i;
    } else if (verb == '%') {
      out += '%';
      ++i;
    } else {
      out += '%';
    }
  }
  return out;
}

// Lexically cleans an absolute path: no empty, "." or ".." parts, no trailing separator.
std::string cleanAbsolute(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return "/";
  std::string out;
  for (auto p : parts) {
    out += '/';
    out += p;
  }
  return out;
}

Error exeDirError(Error cause) {
  return exception::New("EnvUnableToGetExeDirectory", std::move(cause));
}

}  // namespace

Env::~Env() = default;
FactoryEnv::~FactoryEnv() = default;

std::shared_ptr<Env> FactoryEnvImpl::GetEnv() {
  static const auto env = std::make_shared<envImpl>();
  return env;
}

Result<std::string> envImpl::ExecuteBash(const std::string& script) {
  CommandOutput out = runCommand("bash", {"-c", script});
  if (Error err = captureError(out)) return Fail(err);
  return std::string(procParser::TrimSpace(out.Stdout));
}

Env::CommandResult envImpl::GetCommandReader(const std::string& name,
                                             const std::vector<std::string>& args) {
  CommandOutput out = runCommand(name, args);
  CommandResult res;
  res.err = captureError(out);
  res.stream = std::make_unique<model::StringReader>(std::move(out.Stdout));
  return res;
}

Result<std::unique_ptr<model::ReadCloser>> envImpl::GetDirectoryFileCount(
    const std::string& pattern, const std::vector<std::vector<std::string>>& lists) {
  std::string text;
  if (lists.empty()) {
    text = pattern + " " + std::to_string(countEntries(pattern)) + "\n";
  } else {
    std::vector<std::string_view> args(lists.size());
    for (size_t i = 0; i < lists.front().size(); ++i) {
      // A list shorter than the first gives an empty text where it runs out.
      for (size_t k = 0; k < lists.size(); ++k) {
        args[k] = i < lists[k].size() ? std::string_view(lists[k][i]) : std::string_view();
      }
      std::string dir = formatPattern(pattern, args);
      text += dir;
      text += ' ';
      for (auto a : args) {
        text += a;
        text += ' ';
      }
      text += std::to_string(countEntries(dir));
      text += '\n';
    }
  }
  return std::make_unique<model::StringReader>(std::move(text));
}

Result<std::string> envImpl::GetExeDir() {
  const auto& args = util::ProcessArgs();
  if (args.empty()) return Fail(exeDirError(errors::New("the command line has no program name")));
  std::string_view arg0 = args.front();
  size_t slash = arg0.rfind('/');
  std::string_view dir = slash == std::string_view::npos ? std::string_view(".")
                         : slash == 0                    ? std::string_view("/")
                                                         : arg0.substr(0, slash);
  if (dir.front() == '/') return cleanAbsolute(dir);
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  if (!cwd) return Fail(exeDirError(errors::New("getcwd: " + osErrorText(errno))));
  return cleanAbsolute(std::string(cwd.get()) + "/" + std::string(dir));
}

Result<std::unique_ptr<model::ReadCloser>> envImpl::GetFileReader(const std::string& path) {
  return openFile(path);
}

}  // namespace kelvane::env
