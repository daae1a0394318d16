// The native folder picker: the system's file dialog in folder mode, on a thread of its own
// (pick_folder_thread), so that neither the message loop nor a web view callback waits for it.
// It answers once, on that thread, with the chosen folder or nothing.

#include "shell/webview2/host.hpp"

#include <shobjidl.h>

#include <thread>

namespace vantorin::shell {

namespace {

using Done = std::function<void(std::optional<std::filesystem::path>)>;

std::optional<std::filesystem::path> show_folder_dialog() {
  platform::ComPtr<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                              reinterpret_cast<void**>(dialog.out())))) {
    return std::nullopt;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
  if (FAILED(dialog->Show(nullptr))) return std::nullopt;  // cancelled or closed
  platform::ComPtr<IShellItem> item;
  if (FAILED(dialog->GetResult(item.out())) || !item) return std::nullopt;
  LPWSTR path = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return std::nullopt;
  std::filesystem::path folder(path);
  CoTaskMemFree(path);
  return folder;
}

void pick_folder_thread(Done done) {
  std::optional<std::filesystem::path> folder;
  if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
    folder = show_folder_dialog();
    CoUninitialize();
  }
  done(std::move(folder));
}

}  // namespace

void pick_folder(const AppHandle&, Done done) {
  try {
    std::thread(pick_folder_thread, std::move(done)).detach();
  } catch (const std::system_error&) {
    // No thread, no dialog: the answer is nothing, as for a dialog that could not open.
  }
}

}  // namespace vantorin::shell
