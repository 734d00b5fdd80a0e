#pragma once
// The code of the environment access's exceptions; it reaches the agent in error answers.

namespace kelvane::env {

inline constexpr char EnvUnableToGetExeDirectory[] = "EnvUnableToGetExeDirectory";

}  // namespace kelvane::env
