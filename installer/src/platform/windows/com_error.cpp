/*
 * Turns a failed HRESULT into an Error. Its text is the thread's COM error description when one is
 * left, otherwise the system's message for the code, passed with the code to com_error_text.
 */
#include "platform/windows/com_error.hpp"

#include "platform/os_error.hpp"
#include "platform/windows/wide.hpp"
#include "support/com_error_text.hpp"

#include <oleauto.h>

namespace vantorin::platform {

namespace {
std::string error_info_description() {
  ComPtr<IErrorInfo> info;
  // S_FALSE means no error information is on the thread. Reading the information also takes it off
  // the thread.
  if (GetErrorInfo(0, info.out()) != S_OK || !info.p) return {};
  BSTR description = nullptr;
  std::string text;
  if (SUCCEEDED(info->GetDescription(&description)) && description) {
    text = narrow(std::wstring_view(description, SysStringLen(description)));
  }
  SysFreeString(description);
  return text;
}
}  // namespace

Error com_error(HRESULT result) {
  std::string message = error_info_description();
  // A description of only whitespace counts as no description.
  if (trim(message).empty()) message = os_error_message(static_cast<int>(result));
  return make_error(com_error_text(message, static_cast<std::uint32_t>(result)));
}

}  // namespace vantorin::platform
