/*
 * Parses the gtest flags, creates the application for this module, and then runs every test.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "forms/application.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    forms::TApplication application(GetModuleHandleW(nullptr));
    application.SetTitle("FormsTests");
    return RUN_ALL_TESTS();
}
