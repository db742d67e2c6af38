/*
 * Searches the graph of board states that come from moving one screw at a time into a free hole.
 * Solve looks for a shortest plan with A* and, past its state limit, starts over with a greedier
 * search that settles for any plan; Explore walks the graph breadth first and then works backwards
 * from the wins to find the dead ends. All of them intern states in a StateStore, which numbers
 * them from 0 in order of discovery. Those numbers index parallel arrays (parents, moves, depths,
 * flags), so a newly added state must get its entry in each array before the next insertion.
 */
#include "tools/levelkit/solver.h"

#include <algorithm>
#include <bit>
#include <queue>

#include "engine/core/log.h"
#include "tools/levelkit/level_rng.h"

namespace levelkit {

namespace {

// States packed into 64-bit words (the occupied holes, then two planks a word) in one arena, with an
// open-addressing index over it: a few bytes per state and no allocation per state.
class StateStore {
 public:
  // One word for the holes plus half a word per plank, rounded up: 5 planks take 1 + 3 = 4 words.
  // The table size has to stay a power of two, because slots are found by masking the hash.
  explicit StateStore(size_t planks) : words_(1 + (planks + 1) / 2), scratch_(words_) { table_.assign(1024, 0); }

  size_t Size() const { return count_; }
  size_t Words() const { return words_; }

  void Pack(const SolverState& s, uint64_t* out) const {
    std::fill(out, out + words_, 0);
    out[0] = s.occupied;
    for (size_t i = 0; i < s.planks.size(); ++i) {
      // A plank that is gone packs as zero, so a leftover pose cannot make two equal boards look
      // different. Otherwise the pose fills the low 16 bits and the engaged pins the next 16: pose
      // 3 with pins 0b101 gives 0x50003, shifted up by 32 for odd planks.
      uint64_t v = s.planks[i].Gone() ? 0 : (uint64_t{s.planks[i].pose} | (uint64_t{s.planks[i].engaged} << 16));
      out[1 + i / 2] |= v << (32 * (i % 2));
    }
  }
  // Fills only the planks that `s` already has, so the caller must pass a state of the right size.
  // The searches start their scratch states as copies of the first state for this reason.
  void Unpack(size_t index, SolverState& s) const {
    const uint64_t* in = &data_[index * words_];
    s.occupied = in[0];
    for (size_t i = 0; i < s.planks.size(); ++i) {
      uint64_t v = in[1 + i / 2] >> (32 * (i % 2));
      s.planks[i].pose = static_cast<uint16_t>(v & 0xffff);
      s.planks[i].engaged = static_cast<uint16_t>((v >> 16) & 0xffff);
    }
  }

  // Index of the state, adding it when new.
  uint32_t Insert(const SolverState& s, bool& added) {
    Pack(s, scratch_.data());
    // Keeps the table at most half full, so probing always meets an empty slot and ends. With 1024
    // slots and 512 states held, the next call doubles the table. This must come before the mask
    // is taken, since growing changes it.
    if ((count_ + 1) * 2 > table_.size()) Grow();
    size_t mask = table_.size() - 1;
    uint64_t h = Hash(scratch_.data());
    uint64_t tag = h >> 32;
    for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
      uint64_t v = table_[slot];
      if (v == 0) {
        data_.insert(data_.end(), scratch_.begin(), scratch_.end());
        // The index is stored plus one, which leaves 0 free to mean an empty slot.
        table_[slot] = (tag << 32) | static_cast<uint32_t>(++count_);
        added = true;
        return static_cast<uint32_t>(count_ - 1);
      }
      // The upper half of a slot keeps hash bits, so most mismatches skip the comparison.
      uint32_t index = static_cast<uint32_t>(v) - 1;
      if ((v >> 32) == tag && std::equal(scratch_.begin(), scratch_.end(), data_.begin() + index * words_)) {
        added = false;
        return index;
      }
    }
  }

 private:
  uint64_t Hash(const uint64_t* w) const {
    uint64_t h = 0x243f6a8885a308d3ull;
    for (size_t i = 0; i < words_; ++i) h = MixSeed(h, w[i]);
    return h;
  }
  void Grow() {
    std::vector<uint64_t> bigger(table_.size() * 2, 0);
    size_t mask = bigger.size() - 1;
    for (uint64_t v : table_) {
      if (v == 0) continue;
      // A slot holds only the upper half of the hash while its position comes from the low bits,
      // so the hash is computed again from the packed state. The states themselves stay put and
      // their indices remain valid.
      uint64_t h = Hash(&data_[(static_cast<uint32_t>(v) - 1) * words_]);
      size_t slot = h & mask;
      while (bigger[slot] != 0) slot = (slot + 1) & mask;
      bigger[slot] = v;
    }
    table_.swap(bigger);
  }

  size_t words_;
  size_t count_ = 0;
  std::vector<uint64_t> data_;
  std::vector<uint64_t> scratch_;
  std::vector<uint64_t> table_;
};

// How each state was reached, by state index. Entry 0 is a placeholder for the start, and PathTo
// follows parents until it gets there, so the start must be the first state inserted.
struct Trail {
  std::vector<uint32_t> parent;
  std::vector<ScrewMove> move;
  void Add(uint32_t from, ScrewMove m) {
    parent.push_back(from);
    move.push_back(m);
  }
  std::vector<ScrewMove> PathTo(uint32_t index) const {
    std::vector<ScrewMove> path;
    while (index != 0) {
      path.push_back(move[index]);
      index = parent[index];
    }
    std::reverse(path.begin(), path.end());
    return path;
  }
};

// The hole tests of a state, once per free base hole, then every screw tried against each.
template <class Visit>
void ForEachMove(const StageModel& model, const SolverState& s, std::vector<std::pair<int, int>>& pins, Visit visit) {
  for (int to = 0; to < model.BaseHoleCount(); ++to) {
    if ((s.occupied >> to) & 1) continue;
    if (!model.Accepts(s, to, &pins)) continue;
    // Clearing the lowest set bit visits each occupied hole once: 0b1010 gives hole 1, then hole
    // 3. The pins found for the target hole serve for every screw tried in it.
    for (uint64_t bits = s.occupied; bits; bits &= bits - 1) {
      int from = std::countr_zero(bits);
      // A false from the visitor ends the whole walk, not just the screws for this hole.
      if (!visit(ScrewMove{from, to}, pins)) return;
    }
  }
}

// Screws that still hold a plank: each of them has to move at least once more.
int ScrewsStillHolding(const StageModel& model, const SolverState& s) {
  // Collected as a bit set so that a screw through several planks counts once. Counting it per
  // plank could overestimate the moves left and cost A* its shortest plan.
  uint64_t holding = 0;
  for (int p = 0; p < model.PlankCount(); ++p) {
    const PlankState& ps = s.planks[p];
    if (ps.Gone()) continue;
    const PoseInfo& pi = model.Pose(p, ps.pose);
    for (uint32_t bits = ps.engaged; bits; bits &= bits - 1) {
      int base = pi.nearestBase[std::countr_zero(bits)];
      if (base >= 0) holding |= uint64_t{1} << base;
    }
  }
  return std::popcount(holding & s.occupied);
}

// A rough measure of the work left, used only to order the best-first queue. Each remaining plank
// adds 2 to its engaged pins, so two planks with 2 and 1 pins give 4 + 3 = 7. It may exceed the
// moves really needed.
int PinsLeft(const SolverState& s) {
  int n = 0;
  for (const auto& p : s.planks) n += std::popcount(p.engaged) + (p.Gone() ? 0 : 2);
  return n;
}

// Queues each state once, when first found, and never gives it a better parent, so the plan may be
// longer than needed. The start is not tested for a win here; Solve does that before calling.
SolveResult BestFirst(const StageModel& model, const SolverState& from, const SolverOptions& options) {
  SolveResult result;
  StateStore store(from.planks.size());
  Trail trail;
  std::vector<int> depth;
  bool added = false;
  store.Insert(from, added);
  trail.Add(0, {});
  depth.push_back(0);
  using Item = std::pair<int, uint32_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  open.push({PinsLeft(from), 0});
  SolverState cur = from, next = from;
  std::vector<std::pair<int, int>> pins;
  while (!open.empty()) {
    uint32_t index = open.top().second;
    open.pop();
    store.Unpack(index, cur);
    bool found = false;
    uint32_t foundAt = 0;
    ForEachMove(model, cur, pins, [&](ScrewMove m, const std::vector<std::pair<int, int>>& p) {
      // Copying into the same scratch state reuses its plank storage instead of allocating for
      // every move.
      next.occupied = cur.occupied;
      next.planks = cur.planks;
      model.ApplyWithPins(next, m, p, nullptr);
      uint32_t at = store.Insert(next, added);
      if (!added) return true;
      trail.Add(index, m);
      depth.push_back(depth[index] + 1);
      // A win is taken as soon as it is generated, since this search does not promise the shortest
      // plan.
      if (StageModel::IsWon(next)) {
        found = true;
        foundAt = at;
        return false;
      }
      // Weighted towards fewer pins left: quick to a solution, not always the shortest.
      open.push({depth.back() + 3 * PinsLeft(next), at});
      return true;
    });
    if (found) {
      result.status = SolveStatus::Solved;
      result.moves = trail.PathTo(foundAt);
      result.fewestMoves = static_cast<int>(result.moves.size());
      result.minimal = false;
      result.statesExplored = store.Size();
      return result;
    }
    // Checked between expansions, so the store can end up somewhat over the limit.
    if (store.Size() > options.maxBestFirstStates) {
      result.status = SolveStatus::GaveUp;
      result.statesExplored = store.Size();
      return result;
    }
  }
  // The best-first walk saw every reachable state too.
  result.status = SolveStatus::Unsolvable;
  result.statesExplored = store.Size();
  return result;
}

}  // namespace

SolveResult Solve(const StageData& stage, const SolverOptions& options) {
  StageModel model(stage, options.holeVisibleAmount);
  return Solve(model, model.Initial(), options);
}

SolveResult Solve(const StageModel& model, const SolverState& from, const SolverOptions& options) {
  SolveResult result;
  // Nothing has been searched at this point, so the answer is that it gave up, not that the stage
  // is unsolvable. The plank counts must agree because states are packed by the size of `from`.
  if (!model.Valid() || static_cast<int>(from.planks.size()) != model.PlankCount()) {
    result.status = SolveStatus::GaveUp;
    return result;
  }
  if (StageModel::IsWon(from)) {
    result.status = SolveStatus::Solved;
    result.fewestMoves = 0;
    result.statesExplored = 1;
    return result;
  }
  // A*: the estimate never overshoots and drops by at most one a move, so the first won state taken
  // from the queue is reached by a shortest plan and no state needs a second look once taken.
  StateStore store(from.planks.size());
  Trail trail;
  std::vector<uint16_t> depth;
  std::vector<uint8_t> closed;
  bool added = false;
  store.Insert(from, added);
  trail.Add(0, {});
  depth.push_back(0);
  closed.push_back(0);
  // Lowest estimate of the total first; among equals the deepest, which heads straight for a win.
  struct Item {
    int total, depth;
    uint32_t index;
    // The priority queue puts the greatest item on top, so a higher total has to compare as
    // smaller. Total 5 at depth 3 comes before total 5 at depth 1, and both before total 6.
    bool operator<(const Item& o) const { return total != o.total ? total > o.total : depth < o.depth; }
  };
  std::priority_queue<Item> open;
  open.push({ScrewsStillHolding(model, from), 0, 0});
  SolverState cur = from, next = from;
  std::vector<std::pair<int, int>> pins;
  while (!open.empty()) {
    Item item = open.top();
    open.pop();
    // A shorter way to a state queues a second entry and leaves the old one in place. If a state
    // queued at depth 5 is found again at depth 4, the entry for 5 no longer matches and is
    // dropped here.
    if (closed[item.index] || item.depth != depth[item.index]) continue;
    closed[item.index] = 1;
    store.Unpack(item.index, cur);
    // Tested when the state is taken, not when it is generated: a win just found may still have a
    // shorter route waiting in the queue.
    if (StageModel::IsWon(cur)) {
      result.status = SolveStatus::Solved;
      result.moves = trail.PathTo(item.index);
      result.fewestMoves = static_cast<int>(result.moves.size());
      result.statesExplored = store.Size();
      return result;
    }
    int g = item.depth + 1;
    ForEachMove(model, cur, pins, [&](ScrewMove m, const std::vector<std::pair<int, int>>& p) {
      next.occupied = cur.occupied;
      next.planks = cur.planks;
      model.ApplyWithPins(next, m, p, nullptr);
      uint32_t at = store.Insert(next, added);
      if (added) {
        trail.Add(item.index, m);
        depth.push_back(static_cast<uint16_t>(g));
        closed.push_back(0);
      } else if (closed[at] || depth[at] <= g) {
        // Already settled, or reached before in no more moves, so its parent and depth stand.
        return true;
      } else {
        // A shorter route to a state still open replaces its parent and move, and the push below
        // queues it at the new depth.
        trail.parent[at] = item.index;
        trail.move[at] = m;
        depth[at] = static_cast<uint16_t>(g);
      }
      open.push({g + ScrewsStillHolding(model, next), g, at});
      return true;
    });
    if (store.Size() > options.maxOptimalStates) {
      engine::Log::Warning("[Level Solver]: too many states for a shortest plan; trying best-first");
      SolveResult fallback = BestFirst(model, from, options);
      // The second search starts again with its own store, so states met by both are counted
      // twice.
      fallback.statesExplored += store.Size();
      return fallback;
    }
  }
  // The queue ran dry within the limit, so every reachable state was tried and none is won.
  result.status = SolveStatus::Unsolvable;
  result.statesExplored = store.Size();
  return result;
}

// Solves the whole board and hands back the first step. None can mean that no plan was found or
// that the board is already won.
std::optional<ScrewMove> NextMove(const StageModel& model, const SolverState& from, const SolverOptions& options) {
  SolveResult r = Solve(model, from, options);
  if (r.status != SolveStatus::Solved || r.moves.empty()) return std::nullopt;
  return r.moves.front();
}

ExploreResult Explore(const StageModel& model, size_t maxStates, const TransitionVisitor& visit, bool keepGraph) {
  ExploreResult result;
  if (!model.Valid()) return result;
  const SolverState& from = model.Initial();
  StateStore store(from.planks.size());
  Trail trail;
  std::vector<uint32_t> edgeFrom, edgeTo;
  std::vector<uint8_t> won;
  bool added = false;
  store.Insert(from, added);
  trail.Add(0, {});
  won.push_back(StageModel::IsWon(from) ? 1 : 0);
  if (won[0]) result.fewestMoves = 0;
  SolverState cur = from, next = from;
  std::vector<std::pair<int, int>> pins;
  std::vector<PlankEffect> effects;
  bool stopped = false;
  uint32_t firstWon = 0;
  // The store doubles as the breadth-first queue: states are numbered as they are found and
  // expanded in that order. The first won state found is therefore a nearest one, which makes its
  // path a shortest solution.
  for (size_t head = 0; head < store.Size() && !stopped; ++head) {
    // Won states are not expanded, so they have no outgoing edges.
    if (won[head]) continue;
    store.Unpack(head, cur);
    ForEachMove(model, cur, pins, [&](ScrewMove m, const std::vector<std::pair<int, int>>& p) {
      next.occupied = cur.occupied;
      next.planks = cur.planks;
      model.ApplyWithPins(next, m, p, &effects);
      // The visitor sees each transition before the state is looked up, including those that lead
      // to known states. Refusing one leaves the result incomplete.
      if (visit && !visit(cur, m, next, effects)) {
        stopped = true;
        return false;
      }
      uint32_t at = store.Insert(next, added);
      if (added) {
        trail.Add(static_cast<uint32_t>(head), m);
        won.push_back(StageModel::IsWon(next) ? 1 : 0);
        if (won.back() && result.fewestMoves < 0) {
          firstWon = at;
          result.solution = trail.PathTo(at);
          result.fewestMoves = static_cast<int>(result.solution.size());
        }
      }
      // Edges to states already known are kept too; without them the backward walk would take
      // winnable states for dead ends.
      edgeFrom.push_back(static_cast<uint32_t>(head));
      edgeTo.push_back(at);
      if (store.Size() > maxStates) {
        stopped = true;
        return false;
      }
      return true;
    });
  }
  result.states = store.Size();
  result.complete = !stopped;
  // After an early stop some states were never fully expanded and would look like dead ends, so
  // none are counted. A solution found before the stop remains in the result.
  if (!result.complete) return result;
  // Which states can still be won: walk the edges backwards from the won ones.
  std::vector<uint32_t> start(store.Size() + 1, 0), into(edgeFrom.size());
  // Groups the edges by target with a counting sort. Edges 0->1, 0->2 and 1->2 give start = 0, 0,
  // 1, 3 and into = 0, 0, 1, so the states leading to t lie from start[t] up to start[t + 1].
  for (uint32_t t : edgeTo) ++start[t + 1];
  for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  // A separate copy advances while filling, because the walk below still needs the original
  // offsets.
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  for (size_t e = 0; e < edgeFrom.size(); ++e) into[fill[edgeTo[e]]++] = edgeFrom[e];
  std::vector<uint8_t> good(won);
  std::vector<uint32_t> work;
  for (size_t i = 0; i < won.size(); ++i)
    if (won[i]) work.push_back(static_cast<uint32_t>(i));
  while (!work.empty()) {
    uint32_t t = work.back();
    work.pop_back();
    for (uint32_t e = start[t]; e < start[t + 1]; ++e) {
      // A state is marked before it is pushed, so it enters the work list at most once and cycles
      // of moves cannot keep the loop going.
      if (!good[into[e]]) {
        good[into[e]] = 1;
        work.push_back(into[e]);
      }
    }
  }
  result.deadEnds = static_cast<size_t>(std::count(good.begin(), good.end(), 0));
  if (keepGraph) {
    // States are expanded in order, so the edges already come grouped by the state they leave.
    result.edgeBegin.assign(store.Size() + 1, 0);
    // The edges of state i run from edgeBegin[i] up to edgeBegin[i + 1] in edgeTo, an empty range
    // for won states and for those without a legal move.
    for (uint32_t f : edgeFrom) ++result.edgeBegin[f + 1];
    for (size_t i = 1; i < result.edgeBegin.size(); ++i) result.edgeBegin[i] += result.edgeBegin[i - 1];
    result.edgeTo = std::move(edgeTo);
    result.won = std::move(won);
    result.canWin = std::move(good);
    if (result.fewestMoves > 0)
      for (uint32_t at = firstWon;; at = trail.parent[at]) {
        // Collected from the win back to the start and reversed below. Both ends are included, so
        // there is one more state than there are moves.
        result.solutionStates.push_back(at);
        if (at == 0) break;
      }
    else if (result.fewestMoves == 0)
      result.solutionStates.push_back(0);
    std::reverse(result.solutionStates.begin(), result.solutionStates.end());
  }
  return result;
}

StageSolver::StageSolver(const StageData& stage, SolverOptions options)
    : options_(options), model_(stage, options.holeVisibleAmount) {}

}  // namespace levelkit
