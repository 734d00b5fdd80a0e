/*
 * Sorts the arguments in one pass and decides only afterwards, so a flag counts the same wherever
 * it stands before "--". The checks after the loop run in order of precedence: help beats every
 * mistake, unexpected arguments come before a bad --request, and the plug-in run is what remains.
 * RequestFor then makes the request text from a path.
 */
#include "app/commandLine.h"

#include <algorithm>

namespace kelvane::app {
namespace {

constexpr std::string_view kRequestFlag = "--request";

// A path goes into the request line as it is: a blank or a line end there would make another
// request than the one asked for.
bool fitsRequestLine(const std::string& path) {
  // The unsigned type lets UTF-8 bytes through: as a signed char they would be negative and count
  // as below a blank.
  return std::ranges::none_of(path, [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  bool flagsEnded = false;
  bool helpFlag = false;
  bool versionFlag = false;
  std::string command;
  std::vector<std::string> rest;
  std::vector<std::string> unexpected;
  std::optional<std::string> requestPath;
  std::string requestProblem;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!flagsEnded && a == "--") {
      flagsEnded = true;
    } else if (!flagsEnded && (a == kRequestFlag || a.starts_with("--request="))) {
      std::optional<std::string> path;
      // "--request=/a" is longer than the 9 characters of the flag, so the path starts at position
      // 10. "--request=" gives an empty path, which is refused below.
      if (a.size() > kRequestFlag.size()) {
        path = a.substr(kRequestFlag.size() + 1);
      } else if (i + 1 < args.size()) {
        // Takes the next argument whatever it looks like, even "--" or "-h".
        path = args[++i];
      }
      if (requestPath) {
        requestProblem = "--request is given more than once";
      } else if (!path || path->empty()) {
        requestProblem = "--request needs a path, for example --request /performance/memory";
      } else if (!fitsRequestLine(*path)) {
        requestProblem = "the path of --request holds a blank or a control character";
      }
      // Set even when the path was refused, so that a second --request is noticed and the clash
      // with a version request is still found.
      requestPath = path.value_or("");
    } else if (!flagsEnded && a.size() > 1 && a[0] == '-') {
      // A lone "-" does not get here; it counts as an ordinary argument.
      if (a == "-h" || a == "--help") {
        helpFlag = true;
      } else if (a == "-v" || a == "--version") {
        versionFlag = true;
      } else {
        unexpected.push_back(a);
      }
    } else if (command.empty() && rest.empty() && (a == "Version" || a == "help" || a == "h")) {
      command = a;
    } else if (command == "Version") {
      unexpected.push_back(a);  // help alone may name the command it is asked about
    } else if (command.empty()) {
      rest.push_back(a);
    }
  }

  using Action = CommandLine::Action;
  if (helpFlag || command == "help" || command == "h") return {Action::Help, {}, {}, {}};
  // Put in front so that the message names --request first: "--request /a Version" is answered
  // with "The following argument was not expected: --request".
  if (requestPath && (versionFlag || command == "Version"))
    unexpected.emplace(unexpected.begin(), kRequestFlag);
  if (!unexpected.empty()) {
    std::string problem = unexpected.size() == 1 ? "The following argument was not expected:"
                                                 : "The following arguments were not expected:";
    for (const std::string& a : unexpected) problem += " " + a;
    return {Action::Usage, {}, problem, {}};
  }
  if (!requestProblem.empty()) return {Action::Usage, {}, requestProblem, {}};
  if (versionFlag) return {Action::VersionFlag, {}, {}, {}};
  if (command == "Version") return {Action::VersionCommand, {}, {}, {}};
  return {Action::Run, rest, {}, requestPath};
}

std::string RequestFor(const std::string& path, const std::string& transactionID) {
  // Both values go in unchanged, so neither may hold a line end. The empty line at the close ends
  // the header.
  return "GET " + path + " HTTP/1.1\r\nHost: localhost\r\nX-Request-Id: " + transactionID +
         "\r\n\r\n";
}

}  // namespace kelvane::app
