#include "update/apply.hpp"

#include "integration/single_instance.hpp"
#include "platform/digest.hpp"
#include "platform/files.hpp"
#include "platform/os_error.hpp"
#include "platform/processes.hpp"
#include "platform/replace_file.hpp"
#include "platform/start_detached.hpp"
#include "support/text.hpp"
#include "update/build_info.hpp"
#include "update/curl.hpp"
#include "update/download_url.hpp"

#include <fmt/format.h>

#include <mutex>
#include <random>

namespace vantorin::update {

namespace fs = std::filesystem;

namespace {

bool refused_in_file_names(char32_t c) {
  const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
  return control || c == U'\\' || c == U'/' || c == U':' || c == U'*' || c == U'?' || c == U'"' ||
         c == U'<' || c == U'>' || c == U'|';
}

// Same length and equal without regard to ASCII case; nothing trimmed.
bool same_digest(std::string_view computed, std::string_view expected) {
  if (computed.size() != expected.size()) return false;
  for (std::size_t i = 0; i < computed.size(); ++i) {
    char a = computed[i], b = expected[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// Puts the download in place of the target when it can; gives the program to start. The target
// ends up holding the new program whole or the old one byte for byte; the old one stays beside it
// as the "exe.old" file until the next start, since a running executable cannot be deleted.
fs::path swap_into_place(const std::optional<fs::path>& target, const fs::path& download) {
  if (!target) return download;
  if (!platform::replace_with_backup(download, *target, old_file_for(*target), platform::Transfer::move)) {
    return download;
  }
  return *target;
}

// A folder of this download's own in the temporary folder, made new under a name nobody can
// foresee: whatever anyone put in the temporary folder (a link at the download's name included) is
// never opened, written through or moved.
Result<fs::path> create_download_folder(const fs::path& temp_folder) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const auto name = fmt::format("{}{:08x}{:08x}", download_folder_prefix, random(), random());
    const fs::path folder = temp_folder / text_to_path(name);
    auto made = platform::create_new_folder(folder);
    if (!made) return fail(std::move(made).error());
    if (*made) return folder;
  }
  return fail(fmt::format("nenhum nome livre para a pasta do download em {}", path_to_text(temp_folder)));
}

// curl writes the download to its standard output, and this program into a file it created in its
// own folder: at most `size_limit` bytes, which curl refuses at once when the server announces
// more. A transfer slower than `least_download_speed` for `stall_seconds` ends (a server that
// trickles a byte now and then), and no retry starts once that much time has gone by: a stalled
// server ends the download, while a quick transient failure is still tried again. --proto: the
// protocols the address itself may use; a redirect goes to https only, so that a test build's plain
// http never leaves the loopback address it was checked against. "--" ends curl's options: a url
// starting with "-" would still be read as an address.
Result<void> fetch(const ApplyPlace& place, std::string_view url, const fs::path& download) {
  auto file = platform::create_output_file(download);
  if (!file) return fail(fmt::format("não consegui iniciar o download ({})", file.error().message()));
  std::optional<Error> write_error;
  const auto write = [&](std::string_view bytes) -> Result<void> {
    auto written = platform::write_all(*file, bytes);
    if (!written) write_error = written.error();
    return written;
  };
  const std::string stall = std::to_string(place.stall_seconds);
  const auto run = run_curl_bounded(
      {"-fsSL", "--retry", "2", "--retry-max-time", stall, "--max-time", "600", "--max-filesize",
       std::to_string(place.size_limit), "--speed-limit", std::to_string(least_download_speed), "--speed-time",
       stall, "--proto", download_protocols(place.update_base_url), "--proto-redir",
       std::string(redirect_protocols), "--", std::string(url)},
      place.size_limit, write);
  auto closed = platform::close_file(*file);
  if (write_error) return fail(fmt::format("download falhou: {}", context("gravando download", *write_error).chain()));
  if (!run) return fail(fmt::format("não consegui iniciar o download ({})", run.error().message()));
  if (run->too_large) return fail(fmt::format("download falhou: maior que {} MiB", place.size_limit >> 20));
  if (run->exit_code != 0) return fail(fmt::format("download falhou: {}", curl_error_line(run->err)));
  if (!closed) return fail(fmt::format("download falhou: {}", context("gravando download", closed.error()).chain()));
  return {};
}

}  // namespace

std::string download_file_name(std::string_view version) {
  std::string name = "Vantorin-Setup-";
  for (std::size_t pos = 0; pos < version.size();) {
    const char32_t c = next_code_point(version, pos);
    if (refused_in_file_names(c)) name += '_';
    else append_utf8(name, c);
  }
  return name + ".exe";
}

fs::path old_file_for(const fs::path& executable) {
  fs::path old = executable;
  old.replace_extension("exe.old");
  return old;
}

Result<void> apply_self_update_in(const ApplyPlace& place, std::string_view version,
                                  std::string_view url, std::string_view sha256) {
  if (!download_url_accepted(url, place.update_base_url)) {
    return fail(std::string(refused_download_url_text));
  }
  const auto folder = create_download_folder(place.temp_folder);
  if (!folder) return fail(fmt::format("não consegui iniciar o download ({})", folder.error().message()));
  const fs::path download = *folder / text_to_path(download_file_name(version));
  // Whatever fails from here on leaves nothing of the download behind.
  const auto discard = [&] {
    (void)platform::delete_file(download);
    (void)platform::remove_empty_folder(*folder);
  };
  if (auto fetched = fetch(place, url, download); !fetched) {
    discard();
    return fetched;
  }

  // Read block by block: memory stays small whatever the size of the download.
  const auto digest = platform::sha256_file_hex(download);
  if (!digest) {
    discard();
    return fail(context("lendo download", digest.error()));
  }
  if (!same_digest(*digest, sha256)) {
    discard();
    return fail("sha256 não confere — download corrompido/adulterado");
  }
  platform::make_startable(download);

  const fs::path program = swap_into_place(place.target, download);
  if (program != download) (void)platform::remove_empty_folder(*folder);
  integration::release_single_instance();
  // No arguments, a normal window, this process's working folder and environment.
  if (auto started = platform::start_detached(program, {}); !started) {
    return fail(self_update_launch_error(started.error()));
  }
  return {};
}

namespace {
std::mutex override_lock;
std::optional<ApplyPlace>& place_override() {
  static std::optional<ApplyPlace> place;
  return place;
}
}  // namespace

void override_apply_place(ApplyPlace place) {
  std::lock_guard guard(override_lock);
  place_override() = std::move(place);
}

void clear_apply_place_override() {
  std::lock_guard guard(override_lock);
  place_override().reset();
}

Result<void> apply_self_update(std::string_view version, std::string_view url, std::string_view sha256) {
  {
    std::unique_lock guard(override_lock);
    if (place_override()) {
      const ApplyPlace place = *place_override();
      guard.unlock();
      return apply_self_update_in(place, version, url, sha256);
    }
  }
  ApplyPlace place;
  place.update_base_url = std::string(update_base_url());
  if (auto exe = platform::current_executable()) place.target = std::move(*exe);
  std::error_code ec;
  place.temp_folder = fs::temp_directory_path(ec);
  // Never a download relative to the working folder.
  if (ec || !place.temp_folder.is_absolute()) {
    return fail(fmt::format("não consegui iniciar o download ({})",
                            platform::os_error(ec ? ec.value() : 2).message()));
  }
  return apply_self_update_in(place, version, url, sha256);
}

asio::awaitable<Result<void>> apply_self_update_task(std::string version, std::string url,
                                                     std::string sha256) {
  // The texts live in this coroutine's frame until the work is done. The work captures them by
  // reference: with GCC 12, a callable that owns strings is destroyed twice on its way through
  // spawn_blocking.
  co_return co_await runtime::spawn_blocking(
      [&version, &url, &sha256] { return apply_self_update(version, url, sha256); }, "tarefa abortou");
}

std::string self_update_launch_error(const Error& system_error) {
  return fmt::format("não consegui abrir o instalador novo: {}", system_error.message());
}

void remove_stale_old_exe_beside(const fs::path& executable) {
  const fs::path old_file = old_file_for(executable);
  if (platform::file_kind(old_file) == platform::FileKind::other) (void)platform::delete_file(old_file);
}

void remove_stale_old_exe() {
  if (auto exe = platform::current_executable()) remove_stale_old_exe_beside(*exe);
}

}  // namespace vantorin::update
