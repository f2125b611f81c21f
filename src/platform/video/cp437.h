// Moved to platform/codepage/cp437.h; kept until every user includes that.
#pragma once
#include "platform/codepage/cp437.h"
namespace zb::video {
using namespace zb::codepage;
}
