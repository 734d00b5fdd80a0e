#pragma once
// Error stacks made in functions with very long names and files (longFrames_helpers.cpp).
#include <string>
#include <vector>

#include "exception/error.h"

namespace kelvane::exception::longFrames {

struct LongFrame {
  std::string function;  // the short name its frame should print
  std::string file;      // as the frame should print it
  int line = 0;          // of the call that made the error
  Error error;           // made there
};

// One error made in each function, shortest name first.
std::vector<LongFrame> All();

}  // namespace kelvane::exception::longFrames
