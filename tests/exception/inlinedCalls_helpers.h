#pragma once
// Calls whose call instruction lies in library code inlined into the calling function
// (inlinedCalls_helpers.cpp): the frame of that function should name the call's own line.
#include <string>
#include <vector>

#include "exception/error.h"

namespace kelvane::exception::inlinedCalls {

struct Call {
  std::string name;      // what the call goes through
  std::string function;  // the short name of the calling function's frame
  int line = 0;          // of the call
  Error error;           // made by the function called
};

// One error made through each kind of inlined library code, for each branch of the callers.
std::vector<Call> All();

}  // namespace kelvane::exception::inlinedCalls
