#pragma once
// What the configuration route's tests share: a current file, the merge request, and what a
// refused merge must leave.
#include <functional>
#include <string>
#include <vector>

#include "e2e/plugin_helpers.h"

namespace kelvane::e2e {

extern const std::string kCurrent;

// The merge request for body, at the route's path in kCurrent.
std::string post(const std::string& body, const std::string& transactionID = "c1");

// Every entry under a directory with its type, owner, mode and content (a link: where it
// leads), one line each in name order: what a refused merge must leave exactly as it was. Lock
// files the merge made may be left out.
std::string snapshot(const std::string& directory, bool lockFiles = true);

// A wrapper's arguments (timeout's, prlimit's, strace's): its own, then the plug-in's command and
// the configuration file.
std::vector<std::string> wrapping(std::vector<std::string> own, const std::string& config);

// A merge that does not answer within 20 s is ended, and its status is then not 0.
RunResult runBounded(const std::string& input, const std::string& config,
                     std::function<void()> afterStart = {});

// The answer is the route's 500 with "ErrPluginMsgListener" and text in its body.
void expectRefused(const RunResult& r, const std::string& text);

}  // namespace kelvane::e2e
