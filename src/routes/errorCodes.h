#pragma once
// The codes of the listener's and the route handlers' errors; they reach the agent in error
// answers.

namespace kelvane::routes {

// A failure wrapped by a route handler, the response envelope or the listener.
inline constexpr char ErrPluginMsgListener[] = "ErrPluginMsgListener";
// No route matches the request's path (a plain error, not an exception).
inline constexpr char ErrInvalidPluginPath[] = "ErrInvalidPluginPath";

}  // namespace kelvane::routes
