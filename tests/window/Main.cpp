// The window tests' entry, on every backend: the application prepared for forms once, then all
// tests in this one process (under Wine every process start costs seconds).
#include <gtest/gtest.h>

#include "forms/Application.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    forms::Application->Initialize();
    return RUN_ALL_TESTS();
}
