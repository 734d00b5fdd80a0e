#include "utils/args.h"

#include <fcntl.h>
#include <unistd.h>

namespace kelvane::utils {
namespace {
std::vector<std::string>& args() {
  static std::vector<std::string> a;
  return a;
}
bool& recorded() {
  static bool r = false;
  return r;
}
}  // namespace

void SetProcessArgs(int argc, char** argv) {
  args().assign(argv, argv + argc);
  recorded() = true;
}

const std::vector<std::string>& ProcessArgs() {
  if (!recorded()) {
    std::string all;
    if (int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC); fd >= 0) {
      char buf[4096];
      for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        all.append(buf, static_cast<size_t>(n));
      ::close(fd);
    }
    std::vector<std::string>& a = args();
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i] == '\0') {
        a.push_back(all.substr(start, i - start));
        start = i + 1;
      }
    }
    recorded() = true;
  }
  return args();
}

const std::string& ProcessName() {
  static const std::string name = [] {
    const auto& a = ProcessArgs();
    if (a.empty()) return std::string();
    auto slash = a[0].rfind('/');
    return slash == std::string::npos ? a[0] : a[0].substr(slash + 1);
  }();
  return name;
}

const std::string& InvocationDir() {
  static const std::string dir = [] {
    const auto& a = ProcessArgs();
    if (a.empty()) return std::string(".");
    auto slash = a[0].rfind('/');
    if (slash == std::string::npos) return std::string(".");
    return slash == 0 ? std::string("/") : a[0].substr(0, slash);
  }();
  return dir;
}

}  // namespace kelvane::utils
