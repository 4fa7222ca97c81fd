#include "controls/FormKit.h"

#include <gtest/gtest.h>

namespace markora {
namespace {

// Two tables alike in shape, as the dialogs keep them; the first text reads the
// same in both, so only the table's identity tells them apart.
struct Texts {
    const char* Ok;
    const char* Size;
};
constexpr Texts kGerman{"OK", "Größe"};
constexpr Texts kEnglish{"OK", "Size"};

struct PickCase {
    Language language;
    const Texts* table;
    const char* size;
};

class TextsInTest : public ::testing::TestWithParam<PickCase> {};

// The form's own table comes back, not a copy that would die with the call.
TEST_P(TextsInTest, GivesTheLanguagesTable) {
    const PickCase& c = GetParam();
    const Texts& picked = TextsIn(c.language, kGerman, kEnglish);
    EXPECT_EQ(&picked, c.table);
    EXPECT_EQ(&TextsIn(c.language, kGerman.Size, kEnglish.Size), &c.table->Size);
    EXPECT_EQ(Text(picked.Size), QString::fromUtf8(c.size));
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsInTest,
                         ::testing::Values(PickCase{Language::German, &kGerman, "Größe"},
                                           PickCase{Language::English, &kEnglish, "Size"}));

// The tables hold UTF-8: an umlaut is one character, not two.
TEST(FormKitText, ReadsTheTablesAsUtf8) {
    const QString size = Text(kGerman.Size);
    EXPECT_EQ(size.size(), 5);
    EXPECT_EQ(size.at(2), QChar(0x00F6));
    EXPECT_EQ(size.at(3), QChar(0x00DF));
}

} // namespace
} // namespace markora
