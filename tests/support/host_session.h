// The host session of the toolkit stand-in as tests use it: each starts from a clean session and
// ends with nothing that the toolkit handed out left unfreed and no misuse of it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/session/session.h"

// Nothing outstanding and no fault in the session so far.
inline void expectCleanSession() {
  EXPECT_EQ(std::vector<std::string>{}, tk::session().outstanding());
  EXPECT_EQ(std::vector<std::string>{}, tk::session().faults());
}

// A clean session before the test, checked and dropped after it.
class HostSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { tk::session().reset(); }
  void TearDown() override {
    expectCleanSession();
    tk::session().reset();
  }
};
