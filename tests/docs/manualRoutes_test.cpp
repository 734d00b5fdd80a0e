// The manual page against the route list: every route's paragraph opens with its default path
// and broker-path keys, and the configuration's paragraphs list the defaults the routes have.
// The manual page is written by hand, so nothing else notices when it and the list part.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "collectors/routeList.h"

namespace kelvane {
namespace {

std::vector<std::string> manualLines() {
  std::ifstream in(std::string(KELVANE_SOURCE_DIR) + "/man/morvath-kelvane.1.in");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the tagged paragraph ".TP" ".B name" of a section, after the tag, up to the next
// paragraph.
std::vector<std::string> paragraph(const std::vector<std::string>& lines, std::string_view section,
                                   std::string_view name) {
  size_t i = 1;
  while (i < lines.size() && lines[i - 1] != ".SH " + std::string(section)) ++i;
  for (; i < lines.size() && !lines[i].starts_with(".SH"); ++i) {
    if (lines[i - 1] != ".TP" || lines[i] != ".B " + std::string(name)) continue;
    std::vector<std::string> body;
    for (size_t j = i + 1; j < lines.size() && lines[j] != ".TP" && !lines[j].starts_with(".SH");
         ++j) {
      body.push_back(lines[j]);
    }
    return body;
  }
  return {};
}

// The paragraph's first sentence as it reads: ".IR /performance/memory ;" reads
// "/performance/memory;".
std::string firstSentence(const std::vector<std::string>& body) {
  std::string text;
  for (const std::string& line : body) {
    std::string read = line;
    if (line.starts_with(".IR ")) read = std::regex_replace(line.substr(4), std::regex(" "), "");
    text += (text.empty() ? "" : " ") + read;
    if (read.ends_with('.')) break;
  }
  return text;
}

// What the route list says of a route, as its paragraph says it; the paragraph may go on with
// what the route alone has ("; persist text ...").
std::string opening(const collectors::RouteLine& line) {
  std::string text =
      line.path.empty() ? "No default path; " : "Default path " + std::string(line.path) + "; ";
  const std::string_view key = line.brokerKey.empty() ? line.nilBrokerKey : line.brokerKey;
  if (key.empty()) return text + "no broker-path or persist header";
  text += "broker-path key \"" + std::string(key) + "\"";
  if (!line.brokerKey.empty() && !line.nilBrokerKey.empty() && line.nilBrokerKey != key) {
    text += " (204 answers: \"" + std::string(line.nilBrokerKey) + "\")";
  }
  return text;
}

TEST(ManualPage, EveryRouteOpensWithItsDefaultPathAndBrokerPathKeys) {
  const auto lines = manualLines();
  ASSERT_FALSE(lines.empty());
  for (const collectors::RouteLine& line : collectors::kRouteLines) {
    const auto body = paragraph(lines, "ROUTES", line.key);
    ASSERT_FALSE(body.empty()) << "no paragraph for the route " << line.key;
    const std::string said = firstSentence(body), want = opening(line);
    EXPECT_TRUE(said == want + "." || said.starts_with(want + "; "))
        << line.key << ": the paragraph opens with\n  " << said << "\nnot with\n  " << want;
  }
}

// What a paragraph that lists defaults gives: its quoted keys, in order, each with the path set
// in italics in the same place of the list of paths ("memory", "processor" ... /performanceMemory,
// /performanceProcessor ... or "memory" /performance/memory, "processor" ...).
std::map<std::string, std::string> listedDefaults(const std::vector<std::string>& body) {
  std::vector<std::string> keys, paths;
  const std::regex key("\"([^\"]*)\""), path("^\\.IR? (\\S+)");
  std::smatch m;
  for (const std::string& line : body) {
    for (std::sregex_iterator it(line.begin(), line.end(), key), end; it != end; ++it) {
      keys.push_back((*it)[1]);
    }
    if (std::regex_search(line, m, path)) paths.push_back(m[1]);
  }
  EXPECT_EQ(keys.size(), paths.size()) << "keys and paths do not pair up";
  std::map<std::string, std::string> listed;
  for (size_t i = 0; i < keys.size() && i < paths.size(); ++i) listed[keys[i]] = paths[i];
  return listed;
}

TEST(ManualPage, TheConfigurationListsTheDefaultsOfTheRouteList) {
  const auto lines = manualLines();
  std::map<std::string, std::string> paths, brokerPaths;
  for (const collectors::RouteLine& line : collectors::kRouteLines) {
    if (!line.path.empty()) paths[std::string(line.key)] = line.path;
    if (!line.brokerPath.empty()) brokerPaths[std::string(line.brokerKey)] = line.brokerPath;
  }
  EXPECT_EQ(listedDefaults(paragraph(lines, "CONFIGURATION", "pluginPath")), paths);
  EXPECT_EQ(listedDefaults(paragraph(lines, "CONFIGURATION", "urlSuffix")), brokerPaths);
}

}  // namespace
}  // namespace kelvane
