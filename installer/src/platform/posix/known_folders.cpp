/*
 * Builds the path of each known folder below the user profile in the layout Windows uses, creates
 * it when missing, and returns it as UTF-16 text. A profile that cannot be found is returned as
 * its error.
 */
#include "platform/known_folders.hpp"

#include "platform/posix/user_profile.hpp"
#include "support/text.hpp"

namespace vantorin::platform {

namespace {
std::filesystem::path below_profile(KnownFolder folder) {
  switch (folder) {
    case KnownFolder::desktop: return "Desktop";
    case KnownFolder::programs:
      return std::filesystem::path("AppData") / "Roaming" / "Microsoft" / "Windows" / "Start Menu" /
             "Programs";
    case KnownFolder::local_app_data: return std::filesystem::path("AppData") / "Local";
    case KnownFolder::documents: return "Documents";
    case KnownFolder::downloads: return "Downloads";
    // roaming_app_data breaks out to the shared return below, and so does any value the switch
    // does not name.
    case KnownFolder::roaming_app_data: break;
  }
  return std::filesystem::path("AppData") / "Roaming";
}
}  // namespace

Result<std::u16string> known_folder_text(KnownFolder folder) {
  auto profile = user_profile_folder();
  if (!profile) return std::unexpected(profile.error());
  // A Windows profile always has these folders; a fresh stand-in profile gets them on first use.
  const auto path = *profile / below_profile(folder);
  std::error_code ignored;
  // Creation errors are ignored: the path is returned whether or not the folder now exists.
  std::filesystem::create_directories(path, ignored);
  return utf8_to_utf16(path_to_text(path));
}

}  // namespace vantorin::platform
