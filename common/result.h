#pragma once

// Failures travel as values: a Result holds either a value or an error. The error's code says
// what the failure was, for the code that decides what to do about it; its text is for the user
// and may be reworded freely.

#include <string>
#include <utility>
#include <variant>

namespace kelvarn {

enum class ErrorCode {
  failed,                // nothing anyone tells apart: the text says it all
  nothing_on_clipboard,  // the clipboard is empty, or holds nothing of the kind asked for
  no_clipboard,          // there is no clipboard to ask, or it refused the question
  timed_out,             // no answer within the time bound
  image_too_large,       // an image over the decoders' pixel limit
  too_much_data,         // more bytes than the reader takes
  unusable_item,         // copied files or text that are there but cannot be taken as they are
  cancelled,             // the user stopped it
};

struct Error {
  std::string text;
  ErrorCode code = ErrorCode::failed;
};

inline Error make_error(std::string text) {
  return Error{std::move(text)};
}
inline Error make_error(ErrorCode code, std::string text) {
  return Error{std::move(text), code};
}

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value)
      : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit on purpose
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Test ok() first: on a failed Result, std::get throws std::bad_variant_access.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const { return failure().text; }
  ErrorCode code() const { return failure().code; }
  // The whole error, code and text, to hand on unchanged.
  const Error& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_.text; }
  ErrorCode code() const { return error_.code; }
  const Error& failure() const { return error_; }

 private:
  Error error_;
  // Kept apart from the text, so an Error with an empty text still counts as a failure.
  bool failed_ = false;
};

inline Result<void> success() {
  return {};
}

}  // namespace kelvarn
