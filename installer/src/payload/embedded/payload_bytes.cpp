// The container file named by VANTORIN_PAYLOAD_PATH, assembled byte for byte into the read-only
// data of the program between two symbols. This file holds nothing else: the section switch
// below is not undone (the PE assembler has no section stack), so no code may follow it.

#ifndef VANTORIN_PAYLOAD_PATH
#error "VANTORIN_PAYLOAD_PATH must name the container file"
#endif

#include "platform/data_section.hpp"

asm(VANTORIN_DATA_SECTION
    ".balign 16\n"
    VANTORIN_DATA_SYMBOL(vantorin_payload_start)
    ".incbin \"" VANTORIN_PAYLOAD_PATH "\"\n"
    VANTORIN_DATA_SYMBOL(vantorin_payload_end)
    ".text\n");
