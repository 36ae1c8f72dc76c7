#include <gtest/gtest.h>
#include <windows.h>

#include "base/profile.h"
#include "forms/application.h"
#include "forms/dialogs.h"
#include "product.h"

// The creature unit under test is Quellum's (its frames are linked in).
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    SetProduct(core::QuellumProfile());
    forms::TApplication application(GetModuleHandleW(nullptr));
    application.SetTitle("UnitsTests");
    return RUN_ALL_TESTS();
}
