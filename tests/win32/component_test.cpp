/*
 * Tests the forms layer: component names must be case-insensitively unique among siblings and must
 * be identifiers. An owner frees what it still owns from the last to the first. A borderless form
 * takes its name as caption and is a tool window. Release only frees the form at the next
 * ProcessMessages, and a form uses the window class it is given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/component.h"
#include "forms/form.h"

using forms::TComponent;

namespace {

// Records its own destruction so the order can be checked.
class Tracked : public TComponent {
public:
    Tracked(TComponent* owner, std::vector<std::string>& log, std::string tag)
        : TComponent(owner), log_(log), tag_(std::move(tag)) {}
    // Writes its tag into the shared log when it is destroyed, so the test can read the order of
    // destruction.
    ~Tracked() override { log_.push_back(tag_); }

private:
    std::vector<std::string>& log_;
    std::string tag_;
};

}  // namespace

TEST(Component, NamesAreUniqueAmongSiblingsWithoutRegardToCase) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("frmPngFly51277");
    try {
        b->SetName("FRMPNGFLY51277");
        FAIL() << "duplicate accepted";
    } catch (const forms::EComponentError& e) {
        // The error message repeats the name exactly as it was given.
        EXPECT_STREQ(e.what(), "A component named FRMPNGFLY51277 already exists");
    }
    EXPECT_TRUE(b->NameTaken("frmpngfly51277"));
    EXPECT_FALSE(b->NameTaken("frmPngFly51278"));
    EXPECT_NO_THROW(b->SetName("frmPngFly51278"));
    // Renaming a component to its own name in another case is no clash.
    EXPECT_NO_THROW(a->SetName("FRMPNGFLY51277"));
    // A component of another owner may carry the same name.
    TComponent other(nullptr);
    auto* c = new TComponent(&other);
    EXPECT_NO_THROW(c->SetName("frmPngFly51278"));
}

TEST(Component, NameMustBeAnIdentifier) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    // A leading digit, a hyphen, a space and bytes outside ASCII are each rejected.
    for (const char* bad : {"1abc", "a-b", "a b", "frm\xC3\xA9"}) EXPECT_THROW(a->SetName(bad), forms::EComponentError) << bad;
    EXPECT_NO_THROW(a->SetName("_a1"));
}

TEST(Component, OwnerFreesOwnedLastFirstAndFreedChildLeavesTheList) {
    std::vector<std::string> log;
    {
        TComponent owner(nullptr);
        new Tracked(&owner, log, "first");
        auto* middle = new Tracked(&owner, log, "middle");
        new Tracked(&owner, log, "last");
        // Deleting an owned component removes it from its owner's list, so the owner counts two
        // and does not free it again.
        delete middle;
        EXPECT_EQ(owner.ComponentCount(), 2);
    }
    // Middle was deleted by hand first; the owner then freed last before first.
    EXPECT_EQ(log, (std::vector<std::string>{"middle", "last", "first"}));
}

TEST(Form, SpriteStyleFormCaptionFollowsItsNameAndReleaseFreesItLater) {
    long before = TComponent::LiveCount();
    auto* form = new forms::TForm(forms::Application);
    form->SetBorderStyle(forms::BorderStyle::None);
    form->SetName("frmPngFly12");
    HWND h = form->Handle();
    wchar_t text[64] = {};
    GetWindowTextW(h, text, 64);
    EXPECT_STREQ(text, L"frmPngFly12");
    // A form with no border is a tool window and has no caption bar.
    EXPECT_TRUE(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongW(h, GWL_STYLE) & WS_CAPTION, 0);

    form->Release();
    // The window still exists here because Release leaves the freeing to the message loop.
    EXPECT_TRUE(IsWindow(h)) << "released before the current message was over";
    forms::Application->ProcessMessages();
    EXPECT_FALSE(IsWindow(h));
    // The component count returns to where it was, so the form itself was freed along with its
    // window.
    EXPECT_EQ(TComponent::LiveCount(), before);
}

TEST(Form, TakesTheWindowClassItIsGiven) {
    forms::TForm form(nullptr, L"SomeProgramsOwnForm");
    wchar_t name[64] = {};
    GetClassNameW(form.Handle(), name, 64);
    EXPECT_STREQ(name, L"SomeProgramsOwnForm");
    EXPECT_TRUE(GetClassLongW(form.Handle(), GCL_STYLE) & CS_DBLCLKS) << "a form class of the layer takes double-clicks";
}
