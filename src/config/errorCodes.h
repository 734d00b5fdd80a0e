#pragma once
// The codes of the services' exceptions; they reach the agent in error answers.

namespace kelvane::config {

// A collector or data-access failure, wrapped on its way up.
inline constexpr char ErrPluginService[] = "ErrPluginService";
// The configuration file could not be read; its defaults are used instead.
inline constexpr char ErrPerfPluginConfig[] = "ErrPerfPluginConfig";

}  // namespace kelvane::config
