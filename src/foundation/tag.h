#pragma once

// The name of a kernel entity. The engine's own objects have tags too: each owns a kernel
// application item. Tags are never reused, and a rollback revives the same ones.
using Tag = int;

inline constexpr Tag kNullTag = 0;
