#pragma once

namespace tilefall {

// Which group of the task panel is shown: before, during or after the race.
enum class ShowTaskType : int { ShowStartTask = 0, ShowGameTask = 1, ShowOverTask = 2 };

}  // namespace tilefall
