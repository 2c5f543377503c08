#pragma once
// Registers the board's component classes so templates can name them.

namespace torqly {
void RegisterBoardComponents();
}
