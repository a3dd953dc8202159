// SPDX-License-Identifier: MIT
// An independent model of the puzzle, for checking the game: the levels of the 8, 5 and 3 litre
// bottles and a pour that moves as much as fits.
#pragma once

#include <array>
#include <optional>
#include <vector>

using Levels = std::array<int, 3>;

struct Pour {
  int from;  // bottle numbers, 1 to 3
  int to;
};
using Path = std::vector<Pour>;

inline constexpr Levels kCapacities{8, 5, 3};
inline constexpr Levels kStart{8, 0, 0};
inline constexpr Levels kGoal{4, 4, 0};

// The levels after a pour, and how much it moved.
Levels Poured(Levels levels, Pour pour, int* moved = nullptr);
// Every distribution reachable from the start.
std::vector<Levels> Reachable();
// The fewest pours from the start to the goal.
int ShortestToGoal();
// The first pour of a shortest way from the levels to the goal (none at the goal).
std::optional<Pour> TowardsGoal(const Levels& levels);
// Every sequence of exactly n pours, each moving water, that reaches the goal at its last pour.
std::vector<Path> PathsToGoal(int n);
