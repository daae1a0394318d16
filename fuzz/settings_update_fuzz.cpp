// The application's settings file: the fuzz bytes are written as settings.toml below a temporary
// APPDATA, then update_url is ensured. A file that does not parse, or one with a present
// update_url, must keep its bytes; a rewritten file must parse again, hold the URL and carry every
// other key, table and value through unchanged.

#include "fuzz_check.hpp"
#include "install/app_settings.hpp"
#include "support/text.hpp"

#include <toml++/toml.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

using vantorin::fuzz::check;
namespace fs = std::filesystem;

namespace {

// ensure_update_url is asked to write this URL. It is not blank, so a rewritten file passes
// has_present_url.
constexpr std::string_view base_url = "https://updates.example.test";
// Set once in LLVMFuzzerInitialize and reused by every input.
fs::path settings_file;

// A parse_error becomes nullopt, so the target treats it as a file that does not parse instead of
// aborting the run.
std::optional<toml::table> parse(std::string_view text) {
  try {
    return toml::parse(text);
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
}

// Binary mode reads the bytes exactly as written, so they can be compared with the original.
std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Value equality in which a NaN equals a NaN and 0.0 differs from -0.0.
bool same_node(const toml::node& a, const toml::node& b) {
  // The types match from here on, so the casts of b below are never null.
  if (a.type() != b.type()) return false;
  if (const auto* ta = a.as_table()) {
    const auto* tb = b.as_table();
    // Equal sizes, plus every key of a found in b with an equal value, give equal key sets.
    if (ta->size() != tb->size()) return false;
    for (const auto& [key, value] : *ta) {
      const auto* other = tb->get(key.str());
      if (!other || !same_node(value, *other)) return false;
    }
    return true;
  }
  if (const auto* aa = a.as_array()) {
    const auto* ab = b.as_array();
    if (aa->size() != ab->size()) return false;
    for (std::size_t i = 0; i < aa->size(); ++i) {
      if (!same_node(*aa->get(i), *ab->get(i))) return false;
    }
    return true;
  }
  if (const auto* fa = a.as_floating_point()) {
    const double x = fa->get(), y = b.as_floating_point()->get();
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
    // x == y alone would treat 0.0 and -0.0 as equal; the sign bits tell them apart.
    return x == y && std::signbit(x) == std::signbit(y);
  }
  if (const auto* x = a.as_string()) return x->get() == b.as_string()->get();
  if (const auto* x = a.as_integer()) return x->get() == b.as_integer()->get();
  if (const auto* x = a.as_boolean()) return x->get() == b.as_boolean()->get();
  if (const auto* x = a.as_date()) return x->get() == b.as_date()->get();
  if (const auto* x = a.as_time()) return x->get() == b.as_time()->get();
  if (const auto* x = a.as_date_time()) return x->get() == b.as_date_time()->get();
  return false;
}

// An update_url that is blank after trimming, or is not a string, counts as absent, so a rewrite
// is expected.
bool has_present_url(const toml::table& table) {
  const auto* value = table.get_as<std::string>("update_url");
  return value && !vantorin::trim(value->get()).empty();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array. /dev/shm keeps
  // the per-input writes in memory.
  char pattern[] = "/dev/shm/vantorin-settings-fuzz-XXXXXX";
  const char* root = mkdtemp(pattern);
  if (!root) std::abort();
  // APPDATA and settings_file come from the same root, so the file written here is the one
  // ensure_update_url is expected to find.
  setenv("APPDATA", root, 1);
  settings_file = vantorin::install::settings_file_in(root);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string original(reinterpret_cast<const char*>(data), size);
  fs::create_directories(settings_file.parent_path());
  {
    std::ofstream out(settings_file, std::ios::binary | std::ios::trunc);
    out << original;
  }
  // The original text is parsed from memory, before the call can rewrite the file.
  const auto before = parse(original);
  const auto answer = vantorin::install::ensure_update_url(base_url);
  const std::string after = read_all(settings_file);

  if (!before) {
    check(!answer, "a file that does not parse is refused");
    check(after == original, "a file that does not parse keeps its bytes");
    return 0;
  }
  if (has_present_url(*before)) {
    // has_present_url has just confirmed a string update_url, so get_as is not null here.
    check(answer && *answer == before->get_as<std::string>("update_url")->get(),
          "a present update_url is answered as stored");
    check(after == original, "a present update_url leaves the file as it is");
    return 0;
  }
  if (!answer) {
    // The writer may refuse a table it cannot write; the file is then untouched.
    check(after == original, "a refused rewrite leaves the file as it is");
    return 0;
  }
  check(*answer == base_url, "the written URL is answered");
  const auto reread = parse(after);
  check(reread.has_value(), "the rewritten file parses");
  check(has_present_url(*reread) && reread->get_as<std::string>("update_url")->get() == base_url,
        "the rewritten file holds update_url");
  // The values are compared, not the text, so key order and formatting may change. For example,
  // update_url = "" with a = 1 must come back as update_url = base_url with a = 1.
  toml::table expected = *before;
  expected.insert_or_assign("update_url", std::string(base_url));
  check(same_node(expected, *reread), "every other key, table and value is carried through");
  return 0;
}
