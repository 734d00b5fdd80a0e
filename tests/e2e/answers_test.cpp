// Every route's sample exchange run afresh: each data answer fits the JSON Schema of its record,
// and docs/answers.md still shows what the plug-in answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "e2e/samples_helpers.h"
#include "e2e/schema_helpers.h"

namespace kelvane::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

std::vector<std::string> sampleRoutes() {
  TempDir dir;
  std::vector<std::string> routes;
  for (const auto& s : routeSamples(dir)) routes.push_back(s.route);
  return routes;
}

// The section of docs/answers.md about one route, from its heading up to the next one.
std::string publishedSection(const std::string& route) {
  std::string page = publishedAnswersDocument();
  size_t start = page.find("\n## " + route + "\n");
  if (start == std::string::npos) return "";
  return page.substr(start, page.find("\n## ", start + 1) - start);
}

class Answers : public ::testing::TestWithParam<std::string> {};

TEST_P(Answers, FitTheirSchemaAndThePublishedPage) {
  KELVANE_NEED_PRIVATE_NAMESPACES(true);
  TempDir dir;
  for (auto& sample : routeSamples(dir)) {
    if (sample.route != GetParam()) continue;
    if (!sample.options.readings.empty()) KELVANE_NEED_READINGS();
    RunResult r = runPlugin(sample.request, sample.options);
    EXPECT_EQ(r.status, 0) << r.err;
    Answer a = splitAnswer(r.out);
    EXPECT_THAT(a.head, StartsWith("HTTP/1.1 2")) << r.err;
    if (!sample.record.empty()) {
      EXPECT_EQ(schemaViolation(a.body, sample.record), std::nullopt);
    } else {
      EXPECT_THAT(a.body, Not(HasSubstr("\"createdBy\"")))
          << "an answer with a record names the record's schema in its sample";
    }
    // The sample configuration names a broker path for every route that sends one.
    if (sample.route != "configuration") {
      EXPECT_THAT(a.head, HasSubstr("\r\nKavrin-Plugin-Broker-Path: /"));
    }
    EXPECT_EQ(maskTimes(publishedSection(sample.route)), maskTimes(answersSection({sample, r})))
        << "docs/answers.md is out of date: scripts/answers.sh writes it again";
    return;
  }
  FAIL() << "no sample";
}

INSTANTIATE_TEST_SUITE_P(Routes, Answers, ::testing::ValuesIn(sampleRoutes()),
                         [](const auto& info) { return info.param; });

// The page holds one section per sample, in order, and the samples cover every route the
// sample configuration names.
TEST(AnswersPage, HasASectionForEveryRoute) {
  std::string page = publishedAnswersDocument();
  EXPECT_THAT(page, StartsWith(answersIntroduction()));
  std::vector<std::string> sections;
  std::regex heading("\n## ([A-Za-z]+)\n");
  for (std::sregex_iterator it(page.begin(), page.end(), heading), end; it != end; ++it) {
    sections.push_back((*it)[1]);
  }
  EXPECT_EQ(sections, sampleRoutes());

  std::ifstream in(std::string(KELVANE_SOURCE_DIR) + "/config/performance_agent_plugin_cfg.json");
  const auto config = nlohmann::json::parse(in);
  std::vector<std::string> configured;
  for (const auto& [route, path] : config.at("pluginPath").items()) configured.push_back(route);
  std::vector<std::string> sampled = sampleRoutes();
  std::sort(configured.begin(), configured.end());
  std::sort(sampled.begin(), sampled.end());
  EXPECT_EQ(sampled, configured);
}

// Every published schema is the record of some sample's answer: a schema no sample names is of
// a record that no answer is checked against.
TEST(AnswersPage, EverySchemaIsTheRecordOfASample) {
  TempDir dir;
  std::set<std::string> named;
  for (const auto& s : routeSamples(dir)) {
    if (!s.record.empty()) named.insert(s.record);
  }
  std::set<std::string> published;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(KELVANE_SOURCE_DIR) + "/docs/schema")) {
    published.insert(entry.path().stem());
  }
  EXPECT_EQ(named, published);
}

}  // namespace
}  // namespace kelvane::e2e
