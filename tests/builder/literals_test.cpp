// MENUGEN's core is compiled with code page 932 as its execution character
// set: a few of its texts against bytes written by hand.
#include <gtest/gtest.h>

#include <string>

#include "builder/menu/scan_text.h"
#include "builder/state/settings.h"

namespace {

TEST(ShiftJisLiterals, CoreTextsAreCodePage932) {
    reset_settings();
    EXPECT_EQ(std::string(settings().mexmark.c_str()), "\x81\x9b\x20\x81\x7e");  // ○ ×
    EXPECT_EQ(std::string(settings().sub_foot[0].c_str()),
              "\x81\x5e\x89\xef\x8b\x63\x8e\xba\x83\x81\x83\x6a\x83\x85\x81\x5b\x81\x5e");  // ／会議室メニュー／
    char listing[4001];
    size_t n = make_placeholder(listing, 4000, LogKind::message, "FABC_");
    ASSERT_GT(n, 40u);
    // "GO FABC", CR LF, then the signboard "＜看板がありません＞".
    EXPECT_EQ(std::string(listing, 29),
              "GO FABC\r\n\x81\x83\x8a\xc5\x94\xc2\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x84");
    EXPECT_NE(std::string(listing, n).find("\r\n\x94\xd4\x8d\x86"), std::string::npos);  // a line that begins with 番号
}

}  // namespace
