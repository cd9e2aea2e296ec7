#include "LevelGenerator.h"

#include <algorithm>
#include <cmath>

namespace levels {
namespace {

// splitmix64: the same numbers on every platform and standard library.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  template <typename T>
  void Shuffle(std::vector<T>& list) {
    for (int i = static_cast<int>(list.size()) - 1; i > 0; --i) std::swap(list[i], list[Below(i + 1)]);
  }

 private:
  uint64_t state_;
};

uint64_t LevelSeed(int level, uint64_t seed, uint64_t salt) {
  Random r(seed * 0x100000001B3ull + static_cast<uint64_t>(level) * 0x9E3779B97F4A7C15ull + salt);
  return r.Next();
}

// The two tutorials, drawn by hand: one obvious move or two, then a first look at a layer
// behind the front.
Layout Tutorial(int level) {
  if (level == 1) {
    return Layout{{ShelfData{{{5, 5, 0}}, kFixedShelf, 0}, ShelfData{{{12, 12, 5}}, kFixedShelf, 0},
                   ShelfData{{{12, 0, 0}}, kFixedShelf, 0}}};
  }
  return Layout{{ShelfData{{{5, 5, 21}, {33, 33, 0}}, kFixedShelf, 0},
                 ShelfData{{{21, 21, 33}, {5, 0, 0}}, kFixedShelf, 0}, ShelfData{{{0, 0, 0}}, kFixedShelf, 0}}};
}

bool HasCompleteLayer(const Layout& layout) {
  for (const ShelfData& shelf : layout.shelves) {
    for (const std::vector<int>& slots : shelf.layers) {
      if (LayerClears(slots)) return true;
    }
  }
  return false;
}

// One random layout for the plan: empties spread over the front layers first (at most two
// per layer, so no layer starts empty), the rest in the layers behind; goods shuffled into
// the other slots; locks on random fixed shelves.
Layout DrawLayout(const LevelPlan& plan, int emptySlots, Random& rng) {
  Layout layout;
  for (const int layers : plan.fixedLayers) {
    layout.shelves.push_back(ShelfData{std::vector<std::vector<int>>(layers, std::vector<int>(3, -1)), kFixedShelf, 0});
  }
  for (const int layers : plan.singleLayers) {
    layout.shelves.push_back(ShelfData{std::vector<std::vector<int>>(layers, std::vector<int>(3, -1)), kSingleShelf, 0});
  }
  const int fixedCount = static_cast<int>(plan.fixedLayers.size());

  std::vector<std::pair<int, int>> fronts;
  std::vector<std::pair<int, int>> behind;
  // Locks are chosen first: an empty slot under a lock helps nobody until it opens.
  std::vector<int> lockable(fixedCount);
  for (int s = 0; s < fixedCount; ++s) lockable[s] = s;
  rng.Shuffle(lockable);
  for (int k = 0; k < plan.locks && k < fixedCount; ++k) layout.shelves[lockable[k]].adlock = kLockMerges;
  for (int s = 0; s < fixedCount; ++s) {
    if (layout.shelves[s].adlock > 0) continue;
    fronts.emplace_back(s, 0);
    for (int l = 1; l < plan.fixedLayers[s]; ++l) behind.emplace_back(s, l);
  }
  rng.Shuffle(fronts);
  rng.Shuffle(behind);
  std::vector<std::pair<int, int>> order = fronts;
  order.insert(order.end(), behind.begin(), behind.end());
  int left = emptySlots;
  for (int round = 0; round < 2 && left > 0; ++round) {
    for (const auto& [s, l] : order) {
      if (left == 0) break;
      // Front layers take the first pass; layers behind get their second empty only late.
      if (round == 1 && l == 0 && left < static_cast<int>(fronts.size())) continue;
      std::vector<int>& slots = layout.shelves[s].layers[l];
      std::vector<int> open;
      for (int i = 0; i < 3; ++i) {
        if (slots[i] == -1) open.push_back(i);
      }
      slots[open[rng.Below(static_cast<int>(open.size()))]] = 0;
      --left;
    }
  }

  std::vector<int> ids(kGoodIdCount);
  for (int i = 0; i < kGoodIdCount; ++i) ids[i] = i + 1;
  rng.Shuffle(ids);
  // Goods go into the free slots; with locks, enough whole triples stay outside the locked
  // shelves for their merges to be possible at all.
  std::vector<int*> open;
  std::vector<int*> locked;
  for (ShelfData& shelf : layout.shelves) {
    for (std::vector<int>& slots : shelf.layers) {
      for (int& id : slots) {
        if (id == -1) (shelf.adlock > 0 ? locked : open).push_back(&id);
      }
    }
  }
  const int triples = static_cast<int>(open.size() + locked.size()) / 3;
  std::vector<int> kinds;
  for (int t = 0; t < triples; ++t) kinds.push_back(ids[t % plan.kinds]);
  rng.Shuffle(kinds);
  rng.Shuffle(open);
  const int outside = plan.locks > 0 ? std::min({triples, kLockMerges * plan.locks + 1, static_cast<int>(open.size()) / 3}) : 0;
  std::vector<int> rest;
  for (int t = 0; t < triples; ++t) {
    for (int k = 0; k < 3; ++k) {
      if (t < outside) {
        *open[t * 3 + k] = kinds[t];
      } else {
        rest.push_back(kinds[t]);
      }
    }
  }
  std::vector<int*> others(open.begin() + outside * 3, open.end());
  others.insert(others.end(), locked.begin(), locked.end());
  rng.Shuffle(rest);
  for (size_t i = 0; i < others.size(); ++i) *others[i] = i < rest.size() ? rest[i] : 0;
  return layout;
}

int SlotCount(const LevelPlan& plan) {
  int layers = 0;
  for (const int l : plan.fixedLayers) layers += l;
  for (const int l : plan.singleLayers) layers += l;
  return layers * 3;
}

}  // namespace

int DifficultyOf(int level) {
  if (level <= 3) return 1;
  if (level % 10 == 0) return 3;
  if (level % 10 == 4 || level % 10 == 7) return 2;
  return 1;
}

int TotalTimeFor(int moves, int difficulty) {
  const double margin = difficulty >= 3 ? 1.25 : difficulty == 2 ? 1.5 : 2.0;
  const double seconds = (20.0 + 3.0 * moves) * margin;
  const int rounded = static_cast<int>(std::ceil(seconds / 10.0)) * 10;
  return std::max(60, rounded);
}

LevelPlan PlanFor(int level, uint64_t seed) {
  LevelPlan plan;
  plan.level = level;
  plan.difficulty = DifficultyOf(level);
  if (level <= 2) {
    const Layout tutorial = Tutorial(level);
    for (const ShelfData& shelf : tutorial.shelves) plan.fixedLayers.push_back(static_cast<int>(shelf.layers.size()));
    plan.kinds = static_cast<int>(DistinctGoods(tutorial).size());
    plan.emptySlots = SlotCount(plan) - CountGoods(tutorial);
    return plan;
  }
  Random rng(LevelSeed(level, seed, 1));
  const int d = plan.difficulty;
  const double t = (level - 3) / 67.0;  // 0 at level 3, 1 at level 70

  if (level >= 8 && (level % 3 != 1 || d >= 2)) plan.locks = level >= 35 && d == 3 ? 2 : 1;
  // A locked shelf comes on top of the shelves the level needs to play.
  const int fixed = std::min(9, 3 + static_cast<int>(std::lround(t * 4.5)) + (d == 3 ? 1 : 0) + plan.locks);
  const int layers = std::min(5, 2 + static_cast<int>(t * 2.2) + (d >= 2 ? 1 : 0));
  for (int s = 0; s < fixed; ++s) plan.fixedLayers.push_back(std::max(1, layers - (rng.Below(3) == 0 ? 1 : 0)));
  if (level >= 15 && (level % 2 == 1 || d >= 2)) {
    const int singles = level >= 45 && d >= 2 ? 2 : 1;
    for (int s = 0; s < singles; ++s) plan.singleLayers.push_back(3 + static_cast<int>(t * 2.0) + (d - 1));
  }

  // A lock needs its merges made elsewhere first: keep enough goods outside it.
  for (int grow = 0; plan.locks > 0 && SlotCount(plan) * 3 / 4 / 3 < kLockMerges * plan.locks + 4 && grow < 9; ++grow) {
    plan.fixedLayers[grow % plan.fixedLayers.size()] += 1;
  }
  const int slots = SlotCount(plan);
  const double slack = (d == 3 ? 0.24 : d == 2 ? 0.27 : 0.30) - 0.05 * t;
  plan.emptySlots = std::max(3, static_cast<int>(std::lround(slots * slack / 3.0)) * 3);
  const int triples = (slots - plan.emptySlots) / 3;
  plan.kinds = std::clamp(3 + static_cast<int>(std::lround(t * 17.0)) + (d - 1) * 2, 1, std::min(triples, kGoodIdCount));
  return plan;
}

GeneratedLevel GenerateLevel(int level, uint64_t seed) {
  GeneratedLevel result;
  result.plan = PlanFor(level, seed);
  SolveOptions options;
  options.locks = LockCounting::kAnyOrder;
  // Small levels get the shortest solution; big ones a quick one (a longer solution only
  // lengthens the countdown a little).
  const int slots = SlotCount(result.plan);
  options.weight = slots <= 45 ? 1 : 4;
  options.maxStates = 25'000;
  options.focusedMoves = level > 2;

  if (level <= 2) {
    result.layout = Tutorial(level);
    const SolveResult solved = Solve(result.layout, options);
    result.solution = solved.moves;
    result.statesStored = solved.statesStored;
    result.attempts = 1;
  } else {
    Random rng(LevelSeed(level, seed, 2));
    int empties = result.plan.emptySlots;
    for (int attempt = 1;; ++attempt) {
      // After every 6 failed draws, one more empty triple of slack; after every 12, one
      // layer less on the deepest fixed shelf.
      if (attempt % 6 == 0) empties += 3;
      if (attempt % 12 == 0) {
        auto deepest = std::max_element(result.plan.fixedLayers.begin(), result.plan.fixedLayers.end());
        if (*deepest > 1) {
          *deepest -= 1;
          empties = std::max(3, empties - 6);
        }
      }
      Layout layout = DrawLayout(result.plan, empties, rng);
      if (HasCompleteLayer(layout) || !CheckLayout(layout).empty()) continue;
      const SolveResult solved = Solve(layout, options);
      if (solved.status != SolveStatus::kSolved) continue;
      result.layout = std::move(layout);
      result.solution = solved.moves;
      result.statesStored = solved.statesStored;
      result.attempts = attempt;
      result.plan.emptySlots = empties;
      break;
    }
  }
  result.totalTime = TotalTimeFor(static_cast<int>(result.solution.size()), result.plan.difficulty);
  return result;
}

}  // namespace levels
