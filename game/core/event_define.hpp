#pragma once

namespace tilefall::EventDefine {

// A currency or key balance changed (published after every gain).
inline constexpr int AddDiamond = 101;

}  // namespace tilefall::EventDefine
