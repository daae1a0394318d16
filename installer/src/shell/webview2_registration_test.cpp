/*
 * Table-driven check of webview2_version. SetUp keeps each place's current value in a
 * SavedRegistryValue. For each case, put clears all three places, writes the values that case
 * names, and then the answer is compared, so no case inherits values from the case before.
 */
#include "shell/webview2_registration.hpp"

#include "platform/registry_text.hpp"
#include "testing/registry_fixture.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace vantorin::shell {
namespace {

using platform::RegistryValue;
using namespace std::string_view_literals;

// Lays out UTF-16 units low byte first and keeps every unit, including embedded and trailing NULs;
// for example, u"5.0" gives the bytes 35 00 2E 00 30 00.
RegistryValue utf16_value(std::uint32_t type, std::u16string_view units) {
  RegistryValue value{type, {}};
  for (const char16_t u : units) {
    value.data.push_back(static_cast<std::uint8_t>(u & 0xff));
    value.data.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return value;
}

// Each case writes "pv" in the three places (none: no value there) and expects one answer.
struct Case {
  const char* what;
  // Indexed like runtime_version_places; nullopt leaves that place without a value.
  std::optional<RegistryValue> places[3];
  std::optional<std::string> version;
};

// Linux: the sandbox's registry file. Windows: the real registry, every value put back afterwards.
struct Webview2VersionTest : ::testing::Test {
  testing::SandboxProfile profile;
  std::vector<std::unique_ptr<testing::SavedRegistryValue>> saved;

  // Runs in the order of the array, so saved[i] matches place i in put.
  void SetUp() override {
    for (const auto& place : runtime_version_places) {
      saved.push_back(std::make_unique<testing::SavedRegistryValue>(place.root, std::string(place.key),
                                                                  std::string(runtime_version_value)));
    }
  }
  void put(const Case& c) {
    for (std::size_t i = 0; i < 3; ++i) {
      // Clearing first leaves a place empty unless this case writes it.
      saved[i]->clear();
      if (c.places[i]) {
        testing::put_registry_value(runtime_version_places[i].root, runtime_version_places[i].key,
                                    runtime_version_value, *c.places[i]);
      }
    }
  }
};

TEST_F(Webview2VersionTest, TakesTheFirstUsableVersionInTheOrderOfThePlaces) {
  const auto sz = [](std::string_view text) { return platform::encode_sz(text); };
  const auto zero = sz("0.0.0.0");
  // The sv literals keep their NULs. The expected texts show trailing NULs dropped, multi-string
  // parts joined by line feeds and spaces kept.
  const std::vector<Case> cases{
      {"nothing registered", {std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
      {"a removed runtime everywhere", {zero, zero, zero}, std::nullopt},
      {"the current user only", {std::nullopt, std::nullopt, sz("120.0.2210.91")}, "120.0.2210.91"},
      {"32-bit view first", {sz("1.1.1.1"), sz("2.2.2.2"), sz("3.3.3.3")}, "1.1.1.1"},
      {"0.0.0.0 skipped", {zero, sz("2.2.2.2"), sz("3.3.3.3")}, "2.2.2.2"},
      {"empty skipped", {sz(""), std::nullopt, sz("3.3.3.3")}, "3.3.3.3"},
      {"not a string skipped", {platform::encode_dword(7), sz("2.2.2.2"), std::nullopt}, "2.2.2.2"},
      {"trailing NULs dropped", {utf16_value(platform::reg_sz, u"119.0.1\0\0\0"sv), std::nullopt, std::nullopt},
       "119.0.1"},
      {"expandable string", {std::nullopt, utf16_value(platform::reg_expand_sz, u"5.0"sv), std::nullopt}, "5.0"},
      {"multi-string joined by line feeds", {std::nullopt, std::nullopt, utf16_value(platform::reg_multi_sz, u"1.0\0x\0\0"sv)},
       "1.0\nx"},
      {"untrimmed", {std::nullopt, sz(" 7.0 "), std::nullopt}, " 7.0 "},
  };
  for (const auto& c : cases) {
    put(c);
    // c.what names the failing case.
    EXPECT_EQ(webview2_version(), c.version) << c.what;
  }
}

}  // namespace
}  // namespace vantorin::shell
