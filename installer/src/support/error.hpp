#pragma once
// Error values: a message and the chain of context phrases wrapped around it.

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorin {

enum class ErrorKind { other, not_found };

struct Error {
  // Outermost phrase first; the last entry is the root cause.
  std::vector<std::string> phrases;
  ErrorKind kind = ErrorKind::other;

  // The outermost message alone.
  [[nodiscard]] const std::string& message() const;
  // The whole chain, outermost first, joined by ": ".
  [[nodiscard]] std::string chain() const;
  [[nodiscard]] bool is_not_found() const { return kind == ErrorKind::not_found; }
};

Error make_error(std::string message, ErrorKind kind = ErrorKind::other);

// Wraps an error in a context phrase: context("abrindo RunOnce", e).chain() == "abrindo RunOnce: <e>".
Error context(std::string phrase, Error inner);

template <class T = void>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message, ErrorKind kind = ErrorKind::other) {
  return std::unexpected(make_error(std::move(message), kind));
}

inline std::unexpected<Error> fail(Error e) { return std::unexpected(std::move(e)); }

// Adds a context phrase to the error of a failed result and passes a success through.
template <class T>
Result<T> with_context(Result<T> r, std::string phrase) {
  if (r) return r;
  return std::unexpected(context(std::move(phrase), std::move(r).error()));
}

}  // namespace vantorin
