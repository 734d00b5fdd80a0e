#pragma once
// A scratch directory for one test, removed with everything in it at the end.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kelvane::env {

class tempDir {
 public:
  tempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "kelvane-env-XXXXXX").string();
    path_ = ::mkdtemp(templ.data());
  }
  ~tempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  tempDir(const tempDir&) = delete;
  tempDir& operator=(const tempDir&) = delete;

  const std::string& path() const { return path_; }

  // Writes a file below the directory, creating its parent folders.
  std::string file(const std::string& name, const std::string& text, mode_t mode = 0644) const {
    std::filesystem::path p = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    ::chmod(p.c_str(), mode);
    return p.string();
  }
  // An executable shell script with the given body.
  std::string script(const std::string& name, const std::string& body) const {
    return file(name, "#!/bin/sh\n" + body + "\n", 0755);
  }

 private:
  std::string path_;
};

}  // namespace kelvane::env
