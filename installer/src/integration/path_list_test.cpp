#include "integration/path_list.hpp"

#include <gtest/gtest.h>

namespace vantorin::integration {
namespace {

constexpr std::string_view P = R"(C:\P)";

TEST(PathList, EntryMatching) {
  const struct {
    std::string_view entry, folder;
    bool matches;
  } cases[] = {
      {R"(C:\P)", P, true},
      {R"(c:\p\)", P, true},
      {" C:\\P/ ", P, true},
      {R"(C:\P\\//)", R"(C:\P\)", true},
      {R"(C:\ÇÃO)", R"(c:\ção)", true},   // without regard to case
      {"C:\\Apps\\\xC4\xB0", "C:\\Apps\\i\xCC\x87", false},  // U+0130 is not "i" with a dot above
      {"C:\\Apps\\\xC4\xB1", "C:\\Apps\\I", true},          // dotless i upper-cases to I
      {R"(C:\Straße)", R"(C:\STRASSE)", false},  // one letter to one: ß is not SS
      {R"(C:\P2)", P, false},
      {R"(C:\)", "C:", true},
      {"", "", false},
      {"  ", "  ", false},                  // blank never matches, not even blank
      {"\t", "", false},
      {"%LOCALAPPDATA%\\P", R"(C:\Users\u\AppData\Local\P)", false},  // nothing is expanded
  };
  for (const auto& c : cases) {
    EXPECT_EQ(path_entry_matches(c.entry, c.folder), c.matches) << "'" << c.entry << "' vs '" << c.folder << "'";
  }
  EXPECT_FALSE(keep_path_entry(" ", P));
  EXPECT_FALSE(keep_path_entry(R"(c:\p\)", P));
  EXPECT_TRUE(keep_path_entry(R"(C:\a)", P));
}

TEST(PathList, AddingAnEntry) {
  const struct {
    std::string_view current;
    std::optional<std::string> updated;
  } cases[] = {
      {"", R"(C:\P)"},
      {";;", R"(C:\P)"},
      {"  ", R"(C:\P)"},
      {R"(C:\a;C:\b;)", R"(C:\a;C:\b;C:\P)"},
      {R"(C:\a;;)", R"(C:\a;C:\P)"},
      {R"(C:\a; )", R"(C:\a;;C:\P)"},  // separators go before white space: the last ";" stays
      {R"( C:\a )", R"(C:\a;C:\P)"},
      {R"(C:\a;;C:\b)", R"(C:\a;;C:\b;C:\P)"},  // inner empty entries stay
      {R"(%SystemRoot%;C:\a)", R"(%SystemRoot%;C:\a;C:\P)"},
      {R"(C:\a;c:\p\)", std::nullopt},
      {R"(C:\a; C:\P/ ;C:\b)", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(path_with_entry(c.current, P), c.updated) << c.current;
  EXPECT_EQ(path_with_entry(R"(C:\a)", " C:\\P "), "C:\\a; C:\\P ");  // the folder goes in unchanged
}

TEST(PathList, RemovingAnEntry) {
  const struct {
    std::string_view current;
    std::optional<std::string> updated;
  } cases[] = {
      {R"(C:\a;;C:\P; ;C:\b)", R"(C:\a;C:\b)"},
      {R"(C:\a;;C:\b)", std::nullopt},  // nothing to remove: empty entries stay too
      {R"(C:\P)", ""},
      {R"(c:\p\;C:\P;C:\a)", R"(C:\a)"},  // every matching entry goes
      {R"( C:\a ;%X%;C:\P)", R"( C:\a ;%X%)"},  // kept entries are unchanged
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(path_without_entry(c.current, P), c.updated) << c.current;
}

TEST(PathList, LongListsAreEditedWhole) {
  std::string list;
  for (int i = 0; i < 300; ++i) list += "C:\\Folder" + std::to_string(i) + ";";
  ASSERT_GT(list.size(), 2048u);
  const auto added = path_with_entry(list, P);
  ASSERT_TRUE(added);
  EXPECT_EQ(*added, list + "C:\\P");
  EXPECT_EQ(path_without_entry(*added, P), list.substr(0, list.size() - 1));
}

}  // namespace
}  // namespace vantorin::integration
