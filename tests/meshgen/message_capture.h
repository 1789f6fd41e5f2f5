#pragma once
// Collects the mesh library's messages for one test.

#include "tests/support/MessageCapture.h"

namespace tessaline_test {

using MessageCapture = trelvo::test::MessageCapture;

}  // namespace tessaline_test
