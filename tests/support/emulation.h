#pragma once
// A build for another architecture runs its tests under qemu's user-mode emulator
// (cmake/toolchains/). What the emulator does not do as that architecture's kernel does is
// skipped there, each with its reason; everything else runs as on the machine itself.
#include <gtest/gtest.h>

#include <string_view>

namespace kelvane::emulation {

// The emulator's words, joined by blanks; empty for a build of this machine's architecture.
inline constexpr std::string_view kEmulator = KELVANE_EMULATOR;

// qemu runs the child of posix_spawn, which shares the parent's memory to hand back why the
// program could not start, as a plain fork: the reason is lost and the run shows exit status 127.
inline constexpr std::string_view kSpawnErrors =
    "qemu runs posix_spawn's child as a plain fork, so a program that cannot start shows as exit "
    "status 127 instead of the spawn's error";

// qemu refuses a guest's seccomp filter (prctl PR_SET_SECCOMP fails with EINVAL), lest the guest
// refuse calls that qemu makes for itself.
inline constexpr std::string_view kSeccompFilters =
    "qemu refuses a guest's seccomp filter (PR_SET_SECCOMP fails with EINVAL), so clone3 cannot "
    "be refused the way a container's profile refuses it";

}  // namespace kelvane::emulation

#define KELVANE_SKIP_UNDER_EMULATION(reason)    \
  if (!::kelvane::emulation::kEmulator.empty()) \
  GTEST_SKIP() << "under the emulator (" << ::kelvane::emulation::kEmulator << "): " << (reason)
