#pragma once
// Runs the built plug-in as the agent does: a request on standard input, the answer read back.
#include <map>
#include <string>
#include <vector>

namespace kelvane::e2e {

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when the process did not exit normally
};

struct RunOptions {
  std::vector<std::string> args{};           // after argument 0
  std::string cwd{};                         // empty: the test's working directory
  std::string binary{};                      // empty: the built executable
  std::map<std::string, std::string> env{};  // added to the test's environment
};

RunResult runPlugin(const std::string& input, const RunOptions& options = {});

// A fresh empty directory, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& content) const;
  // Writes a script that can be run, e.g. a fake tool put first on PATH.
  void writeExecutable(const std::string& name, const std::string& script) const;
  std::string read(const std::string& name) const;

 private:
  std::string path_;
};

// A GET request for path with an optional transaction id.
std::string getRequest(const std::string& path, const std::string& transactionID = "");

// The answer split at the empty line.
struct Answer {
  std::string head;
  std::string body;
};
Answer splitAnswer(const std::string& out);

}  // namespace kelvane::e2e
