#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vantorin {
// A COM failure as text: "<message> (0x8007000E)", or the HRESULT alone when there is no message.
std::string com_error_text(std::string_view message, std::uint32_t hresult);
}  // namespace vantorin
