// SPDX-License-Identifier: MIT
#include "oracle.h"

#include <algorithm>
#include <deque>
#include <map>

// Models pouring on plain level arrays and searches that model in two ways. A depth-first walk
// lists the pour sequences of an exact length that end at the goal, while breadth-first walks
// collect the reachable levels and find the first pour of a way to the goal. Every step goes
// through Poured, which moves the smaller of what the source holds and what the target has free.
Levels Poured(Levels levels, Pour pour, int* moved) {
  const int from = pour.from - 1, to = pour.to - 1;
  const int amount = std::min(levels[from], kCapacities[to] - levels[to]);
  levels[from] -= amount;
  levels[to] += amount;
  if (moved) *moved = amount;
  return levels;
}

namespace {
const Pour kPours[] = {{1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}};

void Extend(Levels levels, int left, Path& path, std::vector<Path>& found) {
  if (left == 0) {
    if (levels == kGoal) found.push_back(path);
    return;
  }
  if (levels == kGoal) return;  // the game ends at the goal
  for (const Pour pour : kPours) {
    int moved = 0;
    const Levels next = Poured(levels, pour, &moved);
    // An empty source or a full target moves nothing, so the pour does not count as a step.
    if (moved == 0) continue;
    path.push_back(pour);
    Extend(next, left - 1, path, found);
    // Undoes the push, so the next pour extends the same prefix; found holds copies.
    path.pop_back();
  }
}
}  // namespace

std::vector<Levels> Reachable() {
  std::map<Levels, int> distance{{kStart, 0}};
  std::deque<Levels> queue{kStart};
  while (!queue.empty()) {
    const Levels levels = queue.front();
    queue.pop_front();
    for (const Pour pour : kPours) {
      const Levels next = Poured(levels, pour);
      // Only unseen levels are queued, which ends the loop.
      if (distance.emplace(next, distance[levels] + 1).second) queue.push_back(next);
    }
  }
  std::vector<Levels> all;
  for (const auto& [levels, steps] : distance) all.push_back(levels);
  return all;
}

int ShortestToGoal() {
  for (int n = 0;; ++n)
    if (!PathsToGoal(n).empty()) return n;
}

std::vector<Path> PathsToGoal(int n) {
  std::vector<Path> found;
  Path path;
  Extend(kStart, n, path, found);
  return found;
}

std::optional<Pour> TowardsGoal(const Levels& levels) {
  // Breadth-first over the states, remembering the pour each one was first reached by.
  std::map<Levels, Pour> first;
  std::deque<Levels> queue;
  for (const Pour pour : kPours) {
    const Levels next = Poured(levels, pour);
    if (next != levels && first.emplace(next, pour).second) queue.push_back(next);
  }
  while (!queue.empty()) {
    const Levels at = queue.front();
    queue.pop_front();
    if (at == kGoal) return first.at(at);
    for (const Pour pour : kPours) {
      const Levels next = Poured(at, pour);
      // A new state inherits the opening pour of its predecessor.
      if (first.emplace(next, first.at(at)).second) queue.push_back(next);
    }
  }
  return std::nullopt;
}
