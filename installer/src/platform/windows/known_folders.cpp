/*
 * Looks up the path of a known shell folder by mapping each KnownFolder value to its system folder
 * ID, then copying the returned UTF-16 text before the system buffer is freed.
 */
#include "platform/known_folders.hpp"

#include "platform/windows/com_error.hpp"

#include <shlobj.h>
#include <windows.h>

namespace vantorin::platform {

namespace {
// roaming_app_data, and any value outside the listed cases, falls through to the roaming
// application data folder.
const KNOWNFOLDERID& folder_id(KnownFolder folder) {
  switch (folder) {
    case KnownFolder::desktop: return FOLDERID_Desktop;
    case KnownFolder::programs: return FOLDERID_Programs;
    case KnownFolder::local_app_data: return FOLDERID_LocalAppData;
    case KnownFolder::documents: return FOLDERID_Documents;
    case KnownFolder::downloads: return FOLDERID_Downloads;
    case KnownFolder::roaming_app_data: break;
  }
  return FOLDERID_RoamingAppData;
}
}  // namespace

Result<std::u16string> known_folder_text(KnownFolder folder) {
  PWSTR buffer = nullptr;
  const HRESULT hr = SHGetKnownFolderPath(folder_id(folder), 0, nullptr, &buffer);
  // The buffer is the caller's to free, also when the call failed.
  std::u16string text;
  // A success with a null buffer yields an empty string rather than an error.
  if (SUCCEEDED(hr) && buffer) text = reinterpret_cast<const char16_t*>(buffer);
  CoTaskMemFree(buffer);
  if (FAILED(hr)) return fail(com_error(hr));
  return text;
}

}  // namespace vantorin::platform
