/*
 * Checks the Authenticode signature of a file with WinVerifyTrust, showing no UI and skipping
 * revocation checks. Any result other than success becomes an error that carries the system's
 * message and the numeric code.
 */
#include "platform/trust.hpp"

#include "platform/os_error.hpp"
#include "support/com_error_text.hpp"

#include <windows.h>
#include <softpub.h>
#include <wintrust.h>

namespace vantorin::platform {

Result<void> verify_trust(const std::filesystem::path& file) {
  WINTRUST_FILE_INFO file_info{};
  file_info.cbStruct = sizeof(file_info);
  file_info.pcwszFilePath = file.c_str();

  WINTRUST_DATA data{};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file_info;
  data.dwStateAction = WTD_STATEACTION_VERIFY;

  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  // Passing INVALID_HANDLE_VALUE as the window runs the check with no interactive user.
  const LONG result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  // The verification's state is released on every outcome.
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

  if (result == ERROR_SUCCESS) return {};
  const auto code = static_cast<std::uint32_t>(result);
  return fail(com_error_text(os_error_message(result), code));
}

}  // namespace vantorin::platform
