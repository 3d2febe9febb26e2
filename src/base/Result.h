#pragma once
#include <concepts>
#include <string>
#include <utility>
#include <variant>

// The reason an operation failed: one line, fit to be shown as it is.
struct Failure {
  std::string Reason;
};

// Returned by everything that can fail with a reason (files, slots,
// preferences, printer, output): a value, or the Failure that says why not.
//   Result<Bytes> ReadAll(path);       return bytes;  or  return Failure{"..."};
//   if (!r) Show(r.Reason());  else Use(*r);
template <typename T = void>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Failure failure) : state_(std::move(failure)) {}

  bool Ok() const { return state_.index() == 0; }
  explicit operator bool() const { return Ok(); }
  // Only when Ok().
  T& Value() & { return std::get<0>(state_); }
  const T& Value() const& { return std::get<0>(state_); }
  T&& Value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return Value(); }
  const T& operator*() const& { return Value(); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }
  // Only when not Ok().
  const std::string& Reason() const { return std::get<1>(state_).Reason; }

  // A result equals a value when it holds that value.
  friend bool operator==(const Result& r, const T& value) requires std::equality_comparable<T> {
    return r.Ok() && r.Value() == value;
  }

 private:
  std::variant<T, Failure> state_;
};

// An operation that gives nothing back but may fail: Result<> ok = {};
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failure_(std::move(failure)), failed_(true) {}

  bool Ok() const { return !failed_; }
  explicit operator bool() const { return Ok(); }
  // Only when not Ok().
  const std::string& Reason() const { return failure_.Reason; }

 private:
  Failure failure_;
  bool failed_ = false;
};
