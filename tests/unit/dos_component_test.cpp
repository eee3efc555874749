#include "platform/dos/dos_component.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kavronel::platform {
namespace {

struct FormCase {
  std::string hostName;
  std::optional<std::string> dosForm;
};

TEST(DosComponent, HostNamesTakeTheirEightThreeForm) {
  const FormCase cases[] = {
      {"temp", "TEMP"},
      {"Temp.EXP", "TEMP.EXP"},
      {"Program Files", "PROGRAM .FIL"},
      {"ABCDEFGHIJ", "ABCDEFGH.IJ"},
      {"abcdefgh.txt", "ABCDEFGH.TXT"},
      {"A.TEXT", "A.TEX"},
      {"a.", "A."},
      {"x*y?", "X*Y?"},
      {"caf\xe9", "CAF\xe9"},
      {".hidden", std::nullopt},
      {"LONGFILENAME.TXT", std::nullopt},  // the ninth character starts the extension
      {"a.b.c", std::nullopt},
      {"...", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"", std::nullopt},
      {"back\\slash", std::nullopt},
      {"tab\there", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DosFormOf(c.hostName), c.dosForm) << c.hostName;
}

TEST(DosComponent, EveryForbiddenCharacterBreaksTheName) {
  for (char forbidden : std::string("\"+,:;<=>[]|\x01\x1f")) {
    EXPECT_EQ(DosFormOf(std::string("A") + forbidden), std::nullopt) << int(forbidden);
    DosComponent component;
    EXPECT_EQ(component.Add(forbidden), DosComponent::Outcome::kBadName);
  }
  EXPECT_EQ(DosFormOf("a b"), "A B");
}

// The rule the first bad character breaks, and the component left as it was before it.
TEST(DosComponent, TellsWhichRuleABadCharacterBreaks) {
  struct RuleCase {
    std::string characters;
    std::string textBefore;
    NameRule rule;
  };
  const RuleCase cases[] = {
      {"LIB+", "LIB", NameRule::kCharacter},
      {"A\x01", "A", NameRule::kCharacter},
      {".X", ".", NameRule::kLeadingDot},
      {"...", "..", NameRule::kLeadingDot},
      {"A.B.", "A.B", NameRule::kSecondDot},
      {"ABCDEFGH.X.", "ABCDEFGH.X", NameRule::kSecondDot},
      {"LIBGCC_S_SEH-1.", "LIBGCC_S._SE", NameRule::kLongBase},
      {"ABCDEFGHI.", "ABCDEFGH.I", NameRule::kLongBase},
  };
  for (const RuleCase& c : cases) {
    DosComponent component;
    for (std::size_t i = 0; i + 1 < c.characters.size(); ++i) {
      ASSERT_NE(component.Add(c.characters[i]), DosComponent::Outcome::kBadName) << c.characters;
    }
    EXPECT_EQ(component.Add(c.characters.back()), DosComponent::Outcome::kBadName) << c.characters;
    EXPECT_EQ(component.BrokenRule(), c.rule) << c.characters;
    EXPECT_EQ(component.Text(), c.textBefore) << c.characters;
  }
}

TEST(DosComponent, TellsDotsDroppedCharactersAndWildcards) {
  DosComponent dots;
  EXPECT_EQ(dots.Add('.'), DosComponent::Outcome::kTaken);
  EXPECT_TRUE(dots.IsDot());
  EXPECT_EQ(dots.Add('.'), DosComponent::Outcome::kTaken);
  EXPECT_TRUE(dots.IsDotDot());
  EXPECT_EQ(dots.Add('.'), DosComponent::Outcome::kBadName);

  DosComponent long_extension;
  for (char c : std::string("a.tex")) long_extension.Add(c);
  EXPECT_EQ(long_extension.Add('t'), DosComponent::Outcome::kDropped);
  EXPECT_EQ(long_extension.Text(), "A.TEX");
  EXPECT_FALSE(long_extension.HasWildcard());
  EXPECT_EQ(long_extension.Add('?'), DosComponent::Outcome::kDropped);
  EXPECT_TRUE(long_extension.HasWildcard());
}

}  // namespace
}  // namespace kavronel::platform
