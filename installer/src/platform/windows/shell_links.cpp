/*
 * Writes and reads Windows shortcut files through the shell's COM link object. Each operation
 * creates an IShellLinkW on a thread that has entered a single-threaded apartment and gets its
 * IPersistFile view. It then either fills in the link's fields and saves them, or loads a file and
 * reads the fields back. Any failing call ends the operation with its HRESULT wrapped in the name
 * of that call.
 */
#include "platform/shell_links.hpp"

#include "platform/windows/com_error.hpp"
#include "platform/windows/wide.hpp"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <vector>

namespace vantorin::platform {

namespace {

// The result of a failed call, wrapped in the name of that call.
std::unexpected<Error> call_failed(const char* call, HRESULT hr) {
  return fail(context(call, com_error(hr)));
}

Result<> create_link(ComPtr<IShellLinkW>& link) {
  // The thread's apartment may already be set up, in either model: carry on regardless.
  (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, reinterpret_cast<void**>(link.out()));
  // A success that leaves the pointer null is still reported, as E_NOINTERFACE, so callers can
  // rely on link.p being set.
  if (FAILED(hr) || !link.p) return call_failed("CoCreateInstance(ShellLink)", FAILED(hr) ? hr : E_NOINTERFACE);
  return {};
}

Result<> persist_file(ComPtr<IShellLinkW>& link, ComPtr<IPersistFile>& file) {
  const HRESULT hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out()));
  if (FAILED(hr)) return call_failed("IShellLink → IPersistFile", hr);
  if (!file.p) return call_failed("IShellLink → IPersistFile", E_POINTER);
  return {};
}

}  // namespace

Result<> save_shell_link(const std::filesystem::path& file, const ShellLink& fields) {
  ComPtr<IShellLinkW> link;
  if (auto made = create_link(link); !made) return made;
  HRESULT hr = link->SetPath(fields.target.c_str());
  if (FAILED(hr)) return call_failed("IShellLink::SetPath", hr);
  hr = link->SetWorkingDirectory(fields.working_folder.c_str());
  if (FAILED(hr)) return call_failed("IShellLink::SetWorkingDirectory", hr);
  hr = link->SetIconLocation(fields.icon.c_str(), fields.icon_index);
  if (FAILED(hr)) return call_failed("IShellLink::SetIconLocation", hr);
  // Only the description is converted from UTF-8; the target, folder and icon are already wide
  // paths.
  hr = link->SetDescription(wide(fields.description).c_str());
  if (FAILED(hr)) return call_failed("IShellLink::SetDescription", hr);
  ComPtr<IPersistFile> persist;
  if (auto got = persist_file(link, persist); !got) return got;
  // TRUE makes the saved file the link's current file.
  hr = persist->Save(file.c_str(), TRUE);
  if (FAILED(hr)) return call_failed("IPersistFile::Save", hr);
  return {};
}

Result<ShellLink> load_shell_link(const std::filesystem::path& file) {
  ComPtr<IShellLinkW> link;
  // The error is unwrapped and re-wrapped because this function returns Result<ShellLink>, not
  // Result<>.
  if (auto made = create_link(link); !made) return std::unexpected(made.error());
  ComPtr<IPersistFile> persist;
  if (auto got = persist_file(link, persist); !got) return std::unexpected(got.error());
  HRESULT hr = persist->Load(file.c_str(), STGM_READ);
  if (FAILED(hr)) return call_failed("IPersistFile::Load", hr);

  // One buffer of 32768 wide characters, the length limit of an extended-length path, is reused
  // for every field.
  std::vector<wchar_t> buffer(32768);
  const auto size = static_cast<int>(buffer.size());
  ShellLink fields;
  // Cleared before each getter, so a call that writes nothing yields an empty field instead of the
  // previous field's text.
  buffer[0] = 0;
  // SLGP_RAWPATH returns the target as stored, without expanding environment variables.
  hr = link->GetPath(buffer.data(), size, nullptr, SLGP_RAWPATH);
  if (FAILED(hr)) return call_failed("IShellLink::GetPath", hr);
  fields.target = buffer.data();
  buffer[0] = 0;
  hr = link->GetWorkingDirectory(buffer.data(), size);
  if (FAILED(hr)) return call_failed("IShellLink::GetWorkingDirectory", hr);
  fields.working_folder = buffer.data();
  buffer[0] = 0;
  hr = link->GetIconLocation(buffer.data(), size, &fields.icon_index);
  if (FAILED(hr)) return call_failed("IShellLink::GetIconLocation", hr);
  fields.icon = buffer.data();
  buffer[0] = 0;
  hr = link->GetDescription(buffer.data(), size);
  if (FAILED(hr)) return call_failed("IShellLink::GetDescription", hr);
  fields.description = narrow(buffer.data());
  return fields;
}

}  // namespace vantorin::platform
