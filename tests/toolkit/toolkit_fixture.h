// Every toolkit test starts with a clean session and ends with nothing outstanding and no fault.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/toolkit.h"
#include "tests/support/host_session.h"

using ToolkitTest = HostSessionTest;

// The session's reports (faults, or blocks outstanding) are as many as parts, and each holds its
// part of the text, in order.
inline void expectReports(const std::vector<std::string>& reports,
                          const std::vector<std::string>& parts) {
  ASSERT_EQ(reports.size(), parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_NE(reports[i].find(parts[i]), std::string::npos) << reports[i];
  }
}
