#pragma once
// For hosts other than the plug-in, which does not select it: the event of a JSON
// line or of Log::LogEvent: what happened, with its error details and extra values.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "exception/error.h"
#include "json/encode.h"
#include "json/time.h"
#include "runtime/logger/hosts/recordField.h"
#include "utils/format.h"

namespace kelvane::logger {

// An object that writes itself: MarshalJSON gives its JSON text.
class ObjectMarshaler {
 public:
  virtual ~ObjectMarshaler() = default;
  virtual Result<std::string> MarshalJSON() const = 0;
  // Its JSON text, or the text of the error that kept it from having one.
  std::string String() const;
};

// A value of an event's Data: a copy of anything the project's JSON writer can write.
class DataValue {
 public:
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, DataValue>)
      DataValue(const T& v)  // NOLINT(google-explicit-constructor): implicit by design
      : held_(std::make_shared<const holder<stored<T>>>(v)) {}

  // Its standard JSON form; fails when it has none (a NaN, an object failing to write itself).
  Result<std::string> MarshalJSON() const { return held_->json(); }
  // Its rendering with field names, for when it has no JSON form.
  std::string String() const { return held_->text(); }

 private:
  // Texts are kept as strings, never as pointers into the caller's buffer.
  template <class T>
  using stored = std::conditional_t<std::is_convertible_v<const std::decay_t<T>&, std::string_view>,
                                    std::string, std::decay_t<T>>;

  struct base {
    virtual ~base() = default;
    virtual Result<std::string> json() const = 0;
    virtual std::string text() const = 0;
  };

  template <class T>
  struct holder final : base {
    explicit holder(T value) : v(std::move(value)) {}
    Result<std::string> json() const override { return json::MarshalCompact(v); }
    std::string text() const override {
      if constexpr (json::JSONMarshaler<T> && !utils::detail::HasString<T>) {
        auto raw = v.MarshalJSON();
        return raw ? *raw : raw.error()->Error();
      } else {
        std::string out;
        utils::formatValue(out, v, utils::Verb::plusV);
        return out;
      }
    }
    T v;
  };

  std::shared_ptr<const base> held_;
};

// Details of an error an event reports.
struct Error {
  std::string ID;
  std::string Message;
  std::string Type;
  std::string StackTrace;

  KELVANE_FIELDS(Error, KELVANE_LOG_FIELD(ID, "ID", "Id"),
                 KELVANE_LOG_FIELD(Message, "Message", "Message"),
                 KELVANE_LOG_FIELD(Type, "Type", "Type"),
                 KELVANE_LOG_FIELD(StackTrace, "StackTrace", "StackTrace"))
};

struct Event {
  json::Time Date;
  std::string Source;
  std::string LogLevel;  // the level's name
  std::string Message;
  std::string ID;
  std::string Description;
  int64_t Duration{};  // measured by the caller
  std::optional<logger::Error> Error;
  // In the JSON line each entry is a key of the event itself.
  std::map<std::string, DataValue> Data;
  std::shared_ptr<const ObjectMarshaler> Audit;

  KELVANE_FIELDS(Event, KELVANE_LOG_FIELD(Date, "Date", "Date"),
                 KELVANE_LOG_FIELD(Source, "Source", "Source"),
                 KELVANE_LOG_FIELD(LogLevel, "Type", "Type"),
                 KELVANE_LOG_FIELD(Message, "Message", "Message"),
                 KELVANE_LOG_FIELD(ID, "Id", "Id"),
                 KELVANE_LOG_FIELD(Description, "Description", "Description"),
                 KELVANE_LOG_FIELD(Duration, "Duration", "Duration"),
                 KELVANE_LOG_FIELD(Error, "Error", "Error"),
                 KELVANE_LOG_FIELD(Data, "", "Data", Inline),
                 KELVANE_LOG_FIELD(Audit, "Audit", "Audit"))
};

}  // namespace kelvane::logger
