#pragma once

#include <optional>
#include <string>
#include <utility>

namespace skvo::core {

// A command body answers either a value or one user-facing error text; the
// text travels to the page unchanged, so it is kept as a plain string.
template <typename T>
class Outcome {
 public:
  static Outcome success(T value) { return Outcome(std::move(value), {}); }
  static Outcome failure(std::string error) { return Outcome(std::nullopt, std::move(error)); }

  [[nodiscard]] bool ok() const { return value_.has_value(); }
  [[nodiscard]] const T& value() const { return *value_; }
  [[nodiscard]] T& value() { return *value_; }
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  Outcome(std::optional<T> value, std::string error)
      : value_(std::move(value)), error_(std::move(error)) {}
  std::optional<T> value_;
  std::string error_;
};

// Result of a body that answers null on success.
struct Unit {};

}  // namespace skvo::core
