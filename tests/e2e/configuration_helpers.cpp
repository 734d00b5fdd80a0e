/*
 * Builds merge requests and wrapped plug-in command lines, and checks what comes back: tests
 * compare two snapshot strings to prove nothing changed, and expectRefused judges the answer to a
 * post.
 */
#include "e2e/configuration_helpers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace kelvane::e2e {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The closing brace must stay the last character, since tests cut it off to append members.
const std::string kCurrent =
    R"({"pluginPath":{"configuration":"/cfg","memory":"/m"},"maxProcess":10,)"
    R"("urlSuffix":{"memory":"/old","network":"/net"},"list":[1,2]})";

std::string post(const std::string& body, const std::string& transactionID) {
  return "POST /cfg HTTP/1.1\r\nX-Request-Id: " + transactionID +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string snapshot(const std::string& directory, bool lockFiles) {
  std::map<std::string, std::string> entries;
  for (const auto& e : std::filesystem::recursive_directory_iterator(directory)) {
    if (!lockFiles && e.path().extension() == ".lock") continue;
    struct stat st {};
    // lstat describes a link itself, so a dangling one is still recorded; an entry that vanished
    // since the listing is skipped.
    if (lstat(e.path().c_str(), &st) != 0) continue;
    std::ostringstream line;
    // Octal st_mode carries type and permissions together: a regular file of mode 0640 gives
    // 100640.
    line << std::oct << st.st_mode << std::dec << " " << st.st_uid << ":" << st.st_gid << " ";
    if (S_ISLNK(st.st_mode)) line << "-> " << std::filesystem::read_symlink(e.path()).string();
    // Opening a FIFO here would block waiting for a writer. An empty file sets failbit on line, so
    // content has to come last.
    if (S_ISREG(st.st_mode)) line << std::ifstream(e.path()).rdbuf();
    entries[e.path().lexically_relative(directory).string()] = line.str();
  }
  std::string out;
  for (const auto& [name, line] : entries) out += name + " " + line + "\n";
  return out;
}

std::vector<std::string> wrapping(std::vector<std::string> own, const std::string& config) {
  for (const auto& word : pluginCommand()) own.push_back(word);
  own.push_back(config);
  return own;
}

RunResult runBounded(const std::string& input, const std::string& config,
                     std::function<void()> afterStart) {
  // Runs as timeout -s KILL 20, then the plug-in's command and config; KILL cannot be caught.
  return runPlugin(input, {.args = wrapping({"-s", "KILL", "20"}, config),
                           .binary = "timeout",
                           .afterStart = std::move(afterStart)});
}

void expectRefused(const RunResult& r, const std::string& text) {
  // c1 is post's default transaction ID.
  EXPECT_EQ(answerProblems(r, "c1"), "") << r.err;
  EXPECT_THAT(r.out, StartsWith("HTTP/1.1 500 Internal Server Error\r\n"));
  EXPECT_THAT(r.out, HasSubstr("Kavrin-Plugin-Error-Code: ErrPluginMsgListener\r\n"));
  EXPECT_THAT(r.out, HasSubstr(text));
}

}  // namespace kelvane::e2e
