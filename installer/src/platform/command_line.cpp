#include "platform/command_line.hpp"

namespace vantorin::platform {
namespace {

bool needs_quotes(const std::wstring& arg) {
  return arg.empty() || arg.find_first_of(L" \t\n\v\"") != std::wstring::npos;
}

void append_quoted(std::wstring& out, const std::wstring& arg) {
  if (!needs_quotes(arg)) {
    out += arg;
    return;
  }
  out += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      // Each backslash before a quote is doubled, and the quote itself escaped.
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    backslashes = 0;
    out += c;
  }
  // Backslashes before the closing quote are doubled so that it stays a closing quote.
  out.append(backslashes * 2, L'\\');
  out += L'"';
}

}  // namespace

std::wstring join_windows_command_line(const std::vector<std::wstring>& args) {
  std::wstring line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line += L' ';
    append_quoted(line, args[i]);
  }
  return line;
}

}  // namespace vantorin::platform
