/*
 * Fetches a shell folder's UTF-16 text from the platform layer, rejects text with a lone
 * surrogate, and turns the rest into UTF-8 and then a path.
 */
#include "integration/known_folder_path.hpp"

#include "support/text.hpp"

namespace vantorin::integration {

bool has_unpaired_surrogate(std::u16string_view units) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    // A high surrogate followed by a low one is a pair, so the low unit is skipped. D83D DE00
    // passes; D83D followed by 0041, or a lone DE00, is unpaired.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

Result<std::filesystem::path> known_folder_path(KnownFolder folder) {
  auto text = platform::known_folder_text(folder);
  if (!text) return fail(context("SHGetKnownFolderPath falhou", text.error()));
  if (has_unpaired_surrogate(*text)) return fail("caminho de pasta inválido");
  return text_to_path(utf16_to_utf8(*text));
}

}  // namespace vantorin::integration
