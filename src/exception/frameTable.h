#pragma once
// Resolution of return addresses through the frame table that the build embeds into the
// executable (section .kelvane.frames, written by cmake/frameTable.py): a few small reads per
// frame, never the executable's debug information.
#include <optional>
#include <string>

namespace kelvane::exception {

// A frame of the project's own code: its short function name and the source line, with the file
// relative to the source root.
struct Frame {
  std::string function;
  std::string file;
  int line = 0;
};

// The frame that a return address lies in; none for code outside the project (the standard
// library, the C start-up) and when the executable carries no table.
std::optional<Frame> ResolveReturnAddress(const void* address);

}  // namespace kelvane::exception
