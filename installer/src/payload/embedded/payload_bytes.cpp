// The container file named by VANTORIN_PAYLOAD_PATH, assembled byte for byte into the read-only
// data of the program between two symbols. This file holds nothing else: the section switch
// below is not undone (the PE assembler has no section stack), so no code may follow it.

#ifndef VANTORIN_PAYLOAD_PATH
#error "VANTORIN_PAYLOAD_PATH must name the container file"
#endif

#ifdef _WIN32
#define VANTORIN_PAYLOAD_SECTION ".section .rdata,\"dr\"\n"
#define VANTORIN_PAYLOAD_SYMBOL(name) ".globl " #name "\n" #name ":\n"
#else
#define VANTORIN_PAYLOAD_SECTION ".section .rodata\n"
#define VANTORIN_PAYLOAD_SYMBOL(name) \
  ".globl " #name "\n.hidden " #name "\n.type " #name ", @object\n" #name ":\n"
#endif

asm(VANTORIN_PAYLOAD_SECTION
    ".balign 16\n"
    VANTORIN_PAYLOAD_SYMBOL(vantorin_payload_start)
    ".incbin \"" VANTORIN_PAYLOAD_PATH "\"\n"
    VANTORIN_PAYLOAD_SYMBOL(vantorin_payload_end)
    ".text\n");
