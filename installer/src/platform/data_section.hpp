#pragma once
// Assembler text for read-only data placed in the program between two global symbols, in the
// object format each system's linker takes (PE on Windows, ELF on the POSIX stand-in). Only
// macros: the text goes into a file-scope asm statement.

#ifdef _WIN32
#define VANTORIN_DATA_SECTION ".section .rdata,\"dr\"\n"
#define VANTORIN_DATA_SYMBOL(name) ".globl " #name "\n" #name ":\n"
#else
#define VANTORIN_DATA_SECTION ".section .rodata\n"
#define VANTORIN_DATA_SYMBOL(name) \
  ".globl " #name "\n.hidden " #name "\n.type " #name ", @object\n" #name ":\n"
#endif
