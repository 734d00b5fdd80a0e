#pragma once
// The private namespaces a run of the plug-in can see fixture files in (see RunOptions).
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace kelvane::e2e {

class TempDir;

// text as one word of a shell command line.
std::string shellQuoted(const std::string& text);

// The command line that runs `argv` with `unset` removed from its environment and `env` added,
// inside a mount namespace of its own (and a network namespace with `network`) in which every
// real path of `files` shows its file and every path of `disks` is a small file system of its
// own (see RunOptions). The set-up script and its staging directories go into `run`.
std::vector<std::string> namespacedCommand(const TempDir& run, const std::vector<std::string>& argv,
                                           const std::map<std::string, std::string>& env,
                                           const std::vector<std::string>& unset,
                                           const std::map<std::string, std::string>& files,
                                           const std::vector<std::string>& disks, bool network);

// A regular file whose i-th opening reads contents[i], and every later one the last content,
// until the object is destroyed. Each opening waits while the file is filled for it: the server
// answers the system's permission event for the opening (fanotify), so that an opening can
// never find the content meant for another. Openings must follow one another: the file holds
// one content at a time.
class readingsServer {
 public:
  readingsServer(const std::string& path, std::vector<std::string> contents);
  ~readingsServer();
  readingsServer(const readingsServer&) = delete;
  readingsServer& operator=(const readingsServer&) = delete;

 private:
  void serve();
  // Fills the file for the opening the event stands for, and lets it go on.
  void answer(int events, int fd);

  std::vector<std::string> contents_;
  size_t next_ = 0;
  int events_;   // fanotify
  int stop_[2];  // a pipe: the server stops when its write end closes
  std::thread thread_;
};

}  // namespace kelvane::e2e
