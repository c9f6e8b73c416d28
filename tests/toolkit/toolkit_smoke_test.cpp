/*
 * Checks that asking for the current model fails when none was opened.
 */
#include "platform/toolkit/toolkit.h"
#include <gtest/gtest.h>
TEST(Smoke, Builds) { ProMdl m; EXPECT_NE(ProMdlCurrentGet(&m), PROTK_OK); }
