// A DLL in the place of the runtime's client DLL that lacks its creation export.
#include <windows.h>

extern "C" __declspec(dllexport) HRESULT __stdcall CreateSomethingElse() { return E_NOTIMPL; }
