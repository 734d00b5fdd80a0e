#pragma once
// The codes of the JSON helpers' exceptions; they reach the agent in error answers.

namespace kelvane::json {

inline constexpr char JSONEmptyFilePath[] = "JSONEmptyFilePath";
inline constexpr char JSONFileNotFound[] = "JSONFileNotFound";
inline constexpr char JSONFilePermissionDenied[] = "JSONFilePermissionDenied";
inline constexpr char JSONInvalidFilePathOrUnableToRead[] = "JSONInvalidFilePathOrUnableToRead";
inline constexpr char JSONBlankString[] = "JSONBlankString";
inline constexpr char JSONNotAPointerOrNil[] = "JSONNotAPointerOrNil";
inline constexpr char JSONInvalidStream[] = "JSONInvalidStream";
inline constexpr char JSONFailedToDeserialize[] = "JSONFailedToDeserialize";
inline constexpr char ErrJSONFailedToSerialize[] = "ErrJSONFailedToSerialize";
inline constexpr char ErrJSONFileCreateError[] = "ErrJSONFileCreateError";

}  // namespace kelvane::json
