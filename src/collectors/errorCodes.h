#pragma once
// The codes of the collectors' exceptions; they reach the agent in error answers, so their
// texts stay exactly as they are, trailing blanks included.

namespace kelvane::collectors {

// No such core; the processor-by-index route also gives it for an index that is not a number.
inline constexpr char InvalidProcessorIndex[] = "InvalidProcessorIndex";

inline constexpr char ErrIfconfigCommand[] = "Error in executing command(ifconfig -a) ";
inline constexpr char ErrSsCommand[] = "Error in executing command(ss -autn) ";

inline constexpr char ErrPsCommand[] =
    "Error in executing command pid,pcpu,nlwp,rss,vsize,command --sort -pcpu";
inline constexpr char ErrDirectoryFileCount[] = "Error in GetDirectoryFileCount  ";
// The handle counts could not be parsed; the text names the ps run all the same.
inline constexpr char ErrHandleCounts[] =
    "Error in executing command (ps -eo pid,pcpu,nlwp,rss,vsize,command --sort -pcpu)";

}  // namespace kelvane::collectors
