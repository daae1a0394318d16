#pragma once
// Whether the running test program carries an app in its payload (a build with an app executable
// or the stand-in app) rather than the placeholder. Inline, so that only the test programs that
// ask link the payload layer.

#include "payload/header.hpp"

namespace vantorin::testing {

inline bool embedded_app() {
  const auto header = payload::payload_header();
  return header && !header->empty;
}

}  // namespace vantorin::testing
