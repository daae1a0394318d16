#include "payload/embedded.hpp"

// Defined by embedded/payload_bytes.cpp, which every program linking this library gets.
extern "C" const std::uint8_t vantorin_payload_start[];
extern "C" const std::uint8_t vantorin_payload_end[];

namespace vantorin::payload {

std::span<const std::uint8_t> embedded_payload() {
  return {vantorin_payload_start, vantorin_payload_end};
}

}  // namespace vantorin::payload
