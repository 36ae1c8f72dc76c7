/*
 * Tests the INI document on its own: lookups by group and key, and edits that rewrite one key
 * while every other line, comment and group stays in place.
 */
#include <gtest/gtest.h>

#include "ini_document.h"

using linux_config::IniDocument;

// Traced: Flies=3 lies before any group and belongs to none; [settings] matches Settings; the
// spaces around FLIES and 7 are trimmed; the later flies=8 loses to that first match; "=5" has an
// empty key, which Get never finds.
TEST(IniDocument, ReadsKeysOfTheGroupWithoutRegardToCaseFirstOneCounting) {
    const IniDocument doc(
        "# comment\r\n"
        "Flies=3\n"
        "[Other]\n"
        "Flies=4\n"
        "[settings]\n"
        "  FLIES =  7 \n"
        "flies=8\n"
        "; OnTop=1\n"
        "not a key\n"
        "=5\n"
        "Empty=\n");
    EXPECT_EQ(doc.Get("Settings", "Flies"), "7");
    EXPECT_EQ(doc.Get("Other", "flies"), "4");
    EXPECT_EQ(doc.Get("Settings", "OnTop"), std::nullopt) << "a commented line is no key";
    EXPECT_EQ(doc.Get("Settings", "Empty"), "");
    EXPECT_EQ(doc.Get("Settings", ""), std::nullopt);
    EXPECT_EQ(doc.Get("Missing", "Flies"), std::nullopt);
}

TEST(IniDocument, EditsKeepEveryOtherLine) {
    struct Case {
        const char* what;
        const char* before;
        void (*edit)(IniDocument&);
        const char* after;
    };
    // Set writes the key as the caller spells it, without spaces; a new key goes after the group's
    // last key; a missing group starts after a blank line; Text ends with a newline even when the
    // input did not.
    const Case cases[] = {
        {"new file", "", [](IniDocument& d) { d.Set("Settings", "OnTop", "1"); }, "[Settings]\nOnTop=1\n"},
        {"replace in place, later duplicate dropped, comment kept",
         "[Settings]\n# mine\nflies = 3\nOnTop=1\nFLIES=9\n",
         [](IniDocument& d) { d.Set("Settings", "Flies", "5"); }, "[Settings]\n# mine\nFlies=5\nOnTop=1\n"},
        {"added after the group's last key, before what follows it",
         "[Settings]\nOnTop=1\n\n# next group\n[Other]\nx=y",
         [](IniDocument& d) { d.Set("Settings", "Flies", "2"); },
         "[Settings]\nOnTop=1\nFlies=2\n\n# next group\n[Other]\nx=y\n"},
        {"group appended after other content", "[Other]\nx=y\ngarbage line",
         [](IniDocument& d) { d.Set("Settings", "Flies", "2"); }, "[Other]\nx=y\ngarbage line\n\n[Settings]\nFlies=2\n"},
        {"remove every copy", "[Settings]\nFlies=1\nOnTop=0\nflies=2\n",
         [](IniDocument& d) { EXPECT_TRUE(d.Remove("Settings", "FLIES")); }, "[Settings]\nOnTop=0\n"},
        {"remove what is not there", "[Settings]\nOnTop=0\n",
         [](IniDocument& d) { EXPECT_FALSE(d.Remove("Settings", "Flies")); }, "[Settings]\nOnTop=0\n"},
    };
    for (const Case& c : cases) {
        IniDocument doc(c.before);
        c.edit(doc);
        EXPECT_EQ(doc.Text(), c.after) << c.what;
    }
}
