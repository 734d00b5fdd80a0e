#include "env/envImpl.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "env/command.h"
#include "env/errorCodes.h"
#include "exception/exception.h"
#include "exception/osError.h"
#include "utils/args.h"
#include "utils/inputFile.h"

namespace kelvane::env {
namespace {

// Entries of a directory without "." and ".."; 0 when it cannot be listed at all.
size_t countEntries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  size_t count = 0;
  for (;;) {
    // readdir returns null both at the end and on failure; clearing errno before each call lets
    // the check after the loop tell them apart.
    errno = 0;
    const dirent* e = ::readdir(d);
    if (!e) break;
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ++count;
  }
  // A listing that breaks off midway gives 0, not a partial count. errno is tested before
  // closedir, which may overwrite it.
  if (errno != 0) count = 0;
  ::closedir(d);
  return count;
}

// Lexically cleans an absolute path: no empty, "." or ".." parts, no trailing separator.
std::string cleanAbsolute(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // Without a slash the rest must become empty to end the loop; npos + 1 wraps to 0 and would
    // yield the same path again.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root ".." has nothing to remove: "/../a" becomes "/a", while "/a/b/../c" becomes
      // "/a/c".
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
  return exception::New(EnvUnableToGetExeDirectory, std::move(cause));
}

}  // namespace

std::shared_ptr<Env> SystemEnv() {
  // Created on the first call and shared by all later ones; the language makes this initialization
  // thread-safe.
  static const auto env = std::make_shared<envImpl>();
  return env;
}

CommandOutput envImpl::RunCommand(const std::string& name, const std::vector<std::string>& args) {
  return RunProcess(name, args);
}

CommandOutput envImpl::StreamCommand(const std::string& name, const std::vector<std::string>& args,
                                     const OutputSink& onOutput) {
  return RunProcess(name, args, onOutput);
}

int64_t envImpl::CountDirectoryEntries(const std::string& dir) {
  return static_cast<int64_t>(countEntries(dir));
}

void envImpl::Sleep(std::chrono::nanoseconds d) { std::this_thread::sleep_for(d); }

std::string envImpl::Getenv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

Result<std::string> envImpl::GetExeDir() {
  const auto& args = utils::ProcessArgs();
  if (args.empty()) return Fail(exeDirError(errors::New("the command line has no program name")));
  std::string_view arg0 = args.front();
  size_t slash = arg0.rfind('/');
  std::string_view dir = slash == std::string_view::npos ? std::string_view(".")
                         : slash == 0                    ? std::string_view("/")
                                                         : arg0.substr(0, slash);
  if (dir.front() == '/') return cleanAbsolute(dir);
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  if (!cwd) return Fail(exeDirError(errors::New("getcwd: " + errors::OSErrorTextLower(errno))));
  return cleanAbsolute(std::string(cwd.get()) + "/" + std::string(dir));
}

Result<std::unique_ptr<utils::ReadCloser>> envImpl::GetFileReader(const std::string& path,
                                                                  size_t maxBytes) {
  return utils::OpenFile(path, maxBytes);
}

Result<std::unique_ptr<utils::ReadCloser>> envImpl::GetTrustedFileReader(const std::string& path,
                                                                         size_t maxBytes) {
  return utils::OpenTrustedFile(path, maxBytes);
}

}  // namespace kelvane::env
