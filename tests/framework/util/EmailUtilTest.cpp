#include "framework/util/EmailUtil.h"

#include <gtest/gtest.h>

#include <string>

using quorin::EmailUtil;

namespace {

TEST(EmailUtilTest, IsEmailFollowsTheAddressPattern) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"support@example.com", true},
        {"  support@example.com \t\n", true},       // blanks around are trimmed
        {"\u3000support@example.com\u00a0", true},  // so are wide and no-break spaces
        {"first.last-x_y@mail-1.example.co", true},
        {"a@example.museum", true},       // a one-letter local part
        {"a_b@ex_ample.com", true},       // \w takes the underscore
        {"j\u00f6rg@example.com", true},  // and letters beyond ASCII
        {"x@example.abcdefghi", true},    // last part of nine letters
        {"x@example.c", false},           // one letter
        {"x@example.abcdefghij", false},  // ten letters
        {"x@example.c0m", false},         // digits in the last part
        {"", false},
        {"   ", false},
        {"support@", false},
        {"@example.com", false},
        {"support.example.com", false},
        {".support@example.com", false},  // must start with a letter or digit
        {"support.@example.com", false},  // and end with one before "@"
        {"-support@example.com", false},
        {"support@a.com", false},  // domain labels need two characters
        {"support@-ex.com", false},
        {"support@ex-.com", false},
        {"sup port@example.com", false},
        {"support@example.com\nx@example.com", false},
        {"support@@example.com", false},
        {"support@example..com", false},
        {"\xff\xfe@example.com", false},  // not UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(EmailUtil::IsEmail(c.text), c.valid) << "\"" << c.text << "\"";
}

TEST(EmailUtilTest, IsEmailRejectsLongNearMissesWithoutBacktrackingForever) {
    // A nested repetition over the local part would try every split of these characters.
    std::string local(5000, 'a');
    EXPECT_FALSE(EmailUtil::IsEmail(local + "!"));
    EXPECT_FALSE(EmailUtil::IsEmail(local + "-@example.com"));
    EXPECT_TRUE(EmailUtil::IsEmail(local + "@example.com"));
}

TEST(EmailUtilTest, MailtoUrlPercentEncodesEveryPart) {
    EXPECT_EQ(EmailUtil::MailtoUrl("support@example.com", "Torqly", "Hi"),
              "mailto:support@example.com?subject=Torqly&body=Hi");
    EXPECT_EQ(EmailUtil::MailtoUrl("support@example.com", "Bug report & more?", "a=b #1 100%"),
              "mailto:support@example.com?subject=Bug%20report%20%26%20more%3F&body=a%3Db%20%231%20100%25");
    // UTF-8 bytes one by one; every line break of the body becomes CR LF, of the subject a space.
    EXPECT_EQ(EmailUtil::MailtoUrl("s@example.com", "Gr\u00fc\u00dfe\r\nX", "\u3000a\nb\r\nc\rd"),
              "mailto:s@example.com?subject=Gr%C3%BC%C3%9Fe%20X&body=%E3%80%80a%0D%0Ab%0D%0Ac%0D%0Ad");
    // An address cannot smuggle in extra header fields.
    EXPECT_EQ(EmailUtil::MailtoUrl("a@b.com?cc=x@y.com&bcc=z", "", ""),
              "mailto:a@b.com%3Fcc%3Dx@y.com%26bcc%3Dz?subject=&body=");
}

}  // namespace
