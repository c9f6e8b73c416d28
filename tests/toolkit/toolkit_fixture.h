// Every toolkit test starts with a clean session and ends with nothing outstanding and no fault.
#pragma once

#include "platform/toolkit/toolkit.h"
#include "tests/support/host_session.h"

using ToolkitTest = HostSessionTest;
