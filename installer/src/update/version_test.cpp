/*
 * Table tests for version ordering against this build, plus direct checks of parse_version,
 * leading_digits and fix_number_from_text. Each ordering case is written against "1.0.0" with fix
 * 0.
 */
#include "update/build_info.hpp"
#include "update/version.hpp"

#include <gtest/gtest.h>

namespace vantorin::update {
namespace {

struct NewerCase {
  const char* offered;
  std::uint64_t fix;
  bool newer;  // against "1.0.0" with fix 0
};

TEST(VersionOrder, OfferedAgainstThisBuild) {
  const NewerCase cases[] = {
      {"v1.0.1", 0, true},
      {"1.0", 0, false},          // equal versions: the fixes decide
      {"1.0", 1, true},
      {"1.0.0-beta", 0, false},   // patch 0 from its leading digits
      {"1.0.0-beta", 2, true},
      {"1.0.0.7", 0, false},      // fourth piece ignored
      {"1..2", 0, true},          // empty minor is 0, patch 2
      {"0.9.9", 5, false},
      {"2", 0, true},
      {" \t2.0.0\u3000", 0, true},  // Unicode blanks around it
      {"Vv1.1", 0, true},         // every leading v goes
      {"abc", 9, false},
      {"-1.2.3", 9, false},
      {"", 9, false},
      {"v", 9, false},
      {"+1.0.1", 0, true},
      {"1.+1", 0, true},
      {"18446744073709551616.0.0", 9, false},  // major overflows: unreadable
      {"1.0.18446744073709551616", 9, true},   // patch overflow counts as 0
      {"1.x.1", 0, true},         // unreadable minor is 0
  };
  // A failure message names the offered text and its fix, so the failing row can be found.
  for (const auto& c : cases) {
    EXPECT_EQ(is_newer(c.offered, c.fix, app_version, 0), c.newer) << '"' << c.offered << "\" fix " << c.fix;
  }
  // parse_version fails on "garbage", so is_newer returns false whatever the offered fix is.
  EXPECT_FALSE(is_newer("1.0.0", 3, "garbage", 0)) << "an unreadable current version never loses";
}

TEST(VersionOrder, ParsedPieces) {
  // The third piece "3abc" keeps its leading digit 3, and the fourth piece "9" is never read.
  EXPECT_EQ(parse_version("1.2.3abc.9"), (ParsedVersion{1, 2, 3}));
  EXPECT_EQ(parse_version("7"), (ParsedVersion{7, 0, 0}));
  EXPECT_EQ(parse_version("3.4.x"), (ParsedVersion{3, 4, 0}));
  EXPECT_EQ(parse_version(".1.2"), std::nullopt);
  EXPECT_EQ(leading_digits("12ab3"), "12");
  EXPECT_EQ(leading_digits("ab"), "");
  // The Arabic-Indic digit is encoded as UTF-8 bytes outside '0'..'9', so the prefix stays empty.
  EXPECT_EQ(leading_digits("٣"), "") << "only ASCII digits count";
}

TEST(VersionOrder, FixNumberText) {
  EXPECT_EQ(fix_number_from_text(" 12 "), 12u);
  EXPECT_EQ(fix_number_from_text("+3"), 3u);
  EXPECT_EQ(fix_number_from_text(""), 0u);
  EXPECT_EQ(fix_number_from_text("  "), 0u);
  EXPECT_EQ(fix_number_from_text("x1"), 0u);
  EXPECT_EQ(fix_number_from_text("-1"), 0u);
  // The largest 64-bit value still reads, and one more overflows to 0 (see the next line).
  EXPECT_EQ(fix_number_from_text("18446744073709551615"), 18446744073709551615u);
  EXPECT_EQ(fix_number_from_text("18446744073709551616"), 0u);
  EXPECT_EQ(build_fix_number(), 0u);
}

}  // namespace
}  // namespace vantorin::update
