#pragma once
// One sample exchange per route on fixture data, under the sample configuration: what
// docs/answers.md shows, and what the end-to-end tests hold against the answers' schemas.
#include <string>
#include <vector>

#include "e2e/plugin_helpers.h"

namespace kelvane::e2e {

struct Sample {
  std::string route;    // the route's key under "pluginPath"
  std::string about;    // what the fixture data is, one sentence
  std::string request;  // as the agent writes it
  RunOptions options;   // the plug-in's arguments, fixture files and fake tools
  std::string record;   // the answer record's schema (docs/schema/<record>.json), if any
};

// The samples of all routes, their files made in dir. They lay fixture files over real paths,
// so running them needs privateNamespacesUnavailable(true) to give nothing.
std::vector<Sample> routeSamples(const TempDir& dir);

struct SampleRun {
  Sample sample;
  RunResult result;
};

// docs/answers.md is the introduction followed by the section of every sample's run.
std::string answersIntroduction();
std::string answersSection(const SampleRun& run);

// The published docs/answers.md.
std::string publishedAnswersDocument();

}  // namespace kelvane::e2e
