#pragma once
// The private namespaces a run of the plug-in can see fixture files in (see RunOptions).
#include <atomic>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace kelvane::e2e {

class TempDir;

// text as one word of a shell command line.
std::string shellQuoted(const std::string& text);

// The command line that runs `argv` with `env` added to its environment, inside a mount
// namespace of its own (and a network namespace with `network`) in which every real path of
// `files` shows its file. The set-up script and its staging directories go into `run`.
std::vector<std::string> namespacedCommand(const TempDir& run, const std::vector<std::string>& argv,
                                           const std::map<std::string, std::string>& env,
                                           const std::map<std::string, std::string>& files,
                                           bool network);

// A FIFO whose i-th opening for reading reads contents[i], and every later one the last
// content, until the object is destroyed. Openings must follow one another: a writer that
// opened while a reader was still reading would feed that reader too, so each content waits
// until the reader before it has closed.
class readingsServer {
 public:
  readingsServer(std::string fifo, std::vector<std::string> contents);
  ~readingsServer();
  readingsServer(const readingsServer&) = delete;
  readingsServer& operator=(const readingsServer&) = delete;

 private:
  void serve();

  std::string fifo_;
  std::vector<std::string> contents_;
  int closes_;  // inotify: a reader closed the FIFO
  std::atomic<bool> stop_{false};
  std::promise<void> done_;
  std::future<void> finished_;
  std::thread thread_;
};

}  // namespace kelvane::e2e
