/*
 * Builds and reads Error values, whose phrases run from the outermost context down to the root
 * cause.
 */
#include "support/error.hpp"

namespace vantorin {

const std::string& Error::message() const {
  // Static, so the reference returned for an error with no phrases stays valid.
  static const std::string none;
  return phrases.empty() ? none : phrases.front();
}

std::string Error::chain() const {
  std::string out;
  for (std::size_t i = 0; i < phrases.size(); ++i) {
    if (i > 0) out += ": ";
    out += phrases[i];
  }
  return out;
}

Error make_error(std::string message, ErrorKind kind) {
  return Error{{std::move(message)}, kind};
}

Error context(std::string phrase, Error inner) {
  // Prepending makes the latest wrapper come first in chain().
  inner.phrases.insert(inner.phrases.begin(), std::move(phrase));
  return inner;
}

}  // namespace vantorin
