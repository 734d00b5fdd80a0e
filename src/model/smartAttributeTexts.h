/*
 * Keeps in one place the descriptions that both SMART answers pass to KELVANE_FIELD, so an edit
 * here changes the wording of both. The ID column has no shared text because 0 marks a missing row
 * in just one of them.
 */
#pragma once
// What the fields both SMART answers share mean: smartctl's attribute columns and the answer's
// head.
#include <string_view>

namespace kelvane::model {

inline constexpr std::string_view kSmartFlagText = "The FLAG column, e.g. \"0x0022\".";
inline constexpr std::string_view kSmartValueText =
    "The VALUE column: the normalised value (1 to 253, higher is better).";
inline constexpr std::string_view kSmartWorstText =
    "The WORST column: the lowest normalised value the drive has seen.";
// With a threshold of 36, a value of 36 fails and 37 does not; a threshold of 0 lies below the
// normalised range and is not reached.
inline constexpr std::string_view kSmartThresholdText =
    "The THRESH column: the normalised value at or below which the attribute fails.";
inline constexpr std::string_view kSmartTypeText = "The TYPE column: \"Pre-fail\" or \"Old_age\".";
inline constexpr std::string_view kSmartUpdatedText =
    "The UPDATED column: \"Always\" or \"Offline\".";
inline constexpr std::string_view kSmartWhenFailedText =
    "The WHEN_FAILED column: \"-\", \"FAILING_NOW\" or \"In_the_past\".";
// A column reading "36 (Min/Max 20/45)" yields "36".
inline constexpr std::string_view kSmartRawValueText =
    "The first word of the RAW_VALUE column, as text: a count, hours or degrees Celsius by "
    "attribute.";

inline constexpr std::string_view kSmartCreateTimeText = "The same instant as lastAccessedDateUTC.";
inline constexpr std::string_view kSmartDrivesText =
    "Every drive of the drive list /opt/Morvath/tmptools/SMART/smartctl_drives that smartctl "
    "identifies, in list order; null when there is none.";

}  // namespace kelvane::model
