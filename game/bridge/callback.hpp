#pragma once
#include <functional>

namespace tilefall {

// A call with no arguments and no result; may be empty. The callback type of
// the host bridge, the ads facade and every panel that asks for an advertisement.
using Callback = std::function<void()>;

}  // namespace tilefall
