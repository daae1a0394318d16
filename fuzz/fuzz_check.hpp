#pragma once
// A property that a fuzz input broke: the message goes to standard error and the run aborts, so
// libFuzzer keeps the input as a crash artefact.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vantorin::fuzz {

inline void check(bool holds, std::string_view what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace vantorin::fuzz
