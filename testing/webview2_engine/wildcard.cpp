/*
 * Matches a URI against a pattern in which `*` spans any run of characters, `?` any single one,
 * and a backslash before either makes it literal; an empty pattern matches nothing.
 */
#include "engine_state.hpp"

namespace vantorin::test_engine {

bool wildcard_matches(std::wstring_view pattern, std::wstring_view uri) {
  if (pattern.empty()) return false;
  // Greedy matching with one backtrack point: the last `*` seen.
  std::size_t p = 0, u = 0, star = std::wstring_view::npos, star_u = 0;
  while (u < uri.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      star_u = u;
      continue;
    }
    if (p < pattern.size()) {
      const bool escaped = pattern[p] == L'\\' && p + 1 < pattern.size() &&
                           (pattern[p + 1] == L'*' || pattern[p + 1] == L'?');
      const wchar_t want = escaped ? pattern[p + 1] : pattern[p];
      if ((!escaped && want == L'?') || want == uri[u]) {
        p += escaped ? 2 : 1;
        ++u;
        continue;
      }
    }
    if (star == std::wstring_view::npos) return false;
    // On a mismatch the last star takes one more URI character and matching resumes just after it:
    // "a*c" on "abbc" retries `c` at u=2, then at u=3.
    p = star + 1;
    u = ++star_u;
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

}  // namespace vantorin::test_engine
