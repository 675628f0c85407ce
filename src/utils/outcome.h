// Outcome<T, E>: the value of a fallible operation or its error. Nothing in the system unwinds across a
// Node-API or platform boundary; every fallible step returns one of these instead. Any thread.
#pragma once

#include <utility>
#include <variant>

namespace velmora {

template <class T, class E>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Outcome(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  E& error() { return std::get<1>(state_); }
  const E& error() const { return std::get<1>(state_); }

  T take_value() { return std::move(std::get<0>(state_)); }
  E take_error() { return std::move(std::get<1>(state_)); }

 private:
  std::variant<T, E> state_;
};

// The value of an operation that gives nothing but may fail.
struct Done {};

}  // namespace velmora
