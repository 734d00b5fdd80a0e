// Writes docs/answers.md: every route's sample exchange, run on fixture data.
//
//   kelvane_answers FILE     (as root: the samples lay fixture files over real paths)
#include <fstream>
#include <iostream>

#include "e2e/samples_helpers.h"

int main(int argc, char** argv) {
  using namespace kelvane::e2e;
  if (argc != 2) {
    std::cerr << "usage: kelvane_answers FILE\n";
    return 2;
  }
  if (auto why = privateNamespacesUnavailable(true)) {
    std::cerr << "kelvane_answers: " << *why << '\n';
    return 1;
  }
  TempDir dir;
  std::string page = answersIntroduction();
  for (auto& sample : routeSamples(dir)) {
    RunResult result = runPlugin(sample.request, sample.options);
    if (result.status != 0 || result.out.rfind("HTTP/1.1 2", 0) != 0) {
      std::cerr << "kelvane_answers: " << sample.route << " failed:\n" << result.out << result.err;
      return 1;
    }
    page += answersSection({std::move(sample), std::move(result)});
  }
  std::ofstream(argv[1], std::ios::binary | std::ios::trunc) << page;
  return 0;
}
