// Every toolkit test starts with a clean session and ends with nothing outstanding and no fault.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/session/session.h"
#include "platform/toolkit/toolkit.h"

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override { tk::session().reset(); }

  void TearDown() override {
    for (const std::string& line : tk::session().outstanding()) ADD_FAILURE() << "leak: " << line;
    for (const std::string& line : tk::session().faults()) ADD_FAILURE() << "fault: " << line;
    tk::session().reset();
  }
};
