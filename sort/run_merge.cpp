// The merge of one group of runs (see run_merge.h).
#include "sort/run_merge.h"

#include <algorithm>
#include <cstring>

#include "files/file_service.h"

namespace sort {
namespace {

namespace dl = descriptor_layout;

// A run's descriptor in the sort area (unaligned fields through memcpy).
class RunDescriptor {
 public:
  explicit RunDescriptor(uint8_t* bytes) : bytes_(bytes) {}
  template <typename T>
  T get(int offset) const {
    T value;
    std::memcpy(&value, bytes_ + offset, sizeof value);
    return value;
  }
  template <typename T>
  void set(int offset, T value) const {
    std::memcpy(bytes_ + offset, &value, sizeof value);
  }

 private:
  uint8_t* bytes_;
};

// The byte offset of an element position, as the file service takes a 32-bit position.
int32_t byte_offset(int64_t position, uint16_t element) {
  return static_cast<int32_t>(static_cast<uint32_t>(position * element));
}

// `Order` compares two elements as KeyCompare::compare does.
template <typename Order>
class Merge {
 public:
  Merge(uint8_t* area, uint16_t area_size, uint16_t element, const Order& order, int16_t input,
        const MergeGroup& group)
      : area_(area), element_(element), order_(order), input_(input), runs_(group.runs) {
    const uint32_t descriptors = uint32_t{dl::kSize} * group.runs;
    buffer_elements_ = static_cast<uint16_t>((area_size - descriptors) / group.runs / element);
    for (int32_t run = 0; run < runs_; ++run) {
      const int64_t start = group.first_element + run * group.run_elements;
      const int64_t length = std::max<int64_t>(0, std::min(group.run_elements, group.end - start));
      RunDescriptor d = descriptor(run);
      d.set<int32_t>(dl::kNextPosition, static_cast<int32_t>(start));
      d.set<int32_t>(dl::kLeft, static_cast<int32_t>(length));
      d.set<uint16_t>(dl::kInBuffer, 0);
      d.set<uint16_t>(dl::kBufferStart,
                      static_cast<uint16_t>(descriptors + uint32_t{buffer_elements_} * element * run));
    }
  }

  int16_t run(int64_t first_position, const MergeTarget& target, MergeFailure& failure,
              const MergeAdvanced& advanced) {
    for (int32_t run = 0; run < runs_; ++run) {
      if (int16_t status = refill(run, failure); status != 0) return status;
    }
    build_tree();
    for (int64_t position = first_position;; ++position) {
      const int32_t winner = node(0);
      if (exhausted(winner)) return 0;
      const int16_t status = files::fs_write(
          current(winner), static_cast<int32_t>(target.first_record + position), target.size, target.handle);
      if (status != 0) {
        failure = MergeFailure{false, static_cast<int32_t>(position), status};
        return status;
      }
      if (advanced) advanced(position + 1);
      RunDescriptor d = descriptor(winner);
      const auto in_buffer = static_cast<uint16_t>(d.get<uint16_t>(dl::kInBuffer) - 1);
      d.set<uint16_t>(dl::kInBuffer, in_buffer);
      d.set<uint16_t>(dl::kCurrent, static_cast<uint16_t>(d.get<uint16_t>(dl::kCurrent) + element_));
      if (in_buffer == 0) {
        if (int16_t refilled = refill(winner, failure); refilled != 0) return refilled;
      }
      replay(winner);
    }
  }

 private:
  RunDescriptor descriptor(int32_t run) const { return RunDescriptor(area_ + dl::kSize * run); }
  int32_t node(int32_t index) const { return descriptor(index).template get<uint16_t>(dl::kTreeNode); }
  void set_node(int32_t index, int32_t run) const {
    descriptor(index).template set<uint16_t>(dl::kTreeNode, static_cast<uint16_t>(run));
  }
  const uint8_t* current(int32_t run) const {
    return area_ + descriptor(run).template get<uint16_t>(dl::kCurrent);
  }
  bool exhausted(int32_t run) const { return descriptor(run).template get<uint16_t>(dl::kInBuffer) == 0; }

  // Reads the next elements of a run into its buffer (none when it has none left).
  int16_t refill(int32_t run, MergeFailure& failure) {
    RunDescriptor d = descriptor(run);
    const int32_t left = d.get<int32_t>(dl::kLeft);
    const int32_t position = d.get<int32_t>(dl::kNextPosition);
    const auto count = static_cast<uint16_t>(std::min<int32_t>(left, buffer_elements_));
    const uint16_t buffer = d.get<uint16_t>(dl::kBufferStart);
    d.set<uint16_t>(dl::kCurrent, buffer);
    d.set<uint16_t>(dl::kInBuffer, count);
    if (count == 0) return 0;
    // One read when the position is a whole number of such reads from the start (always
    // for a buffer of one element), else a seek and a read.
    const auto size = static_cast<uint16_t>(count * element_);
    int16_t status = 0;
    if (position % count == 0) {
      status = files::fs_read(area_ + buffer, position / count, size, input_);
    } else {
      status = files::fs_seek(input_, byte_offset(position, element_));
      if (status == 0) status = files::fs_read(area_ + buffer, -1, size, input_);
    }
    if (status != 0) {
      d.set<uint16_t>(dl::kInBuffer, 0);
      failure = MergeFailure{true, position, status};
      return status;
    }
    d.set<int32_t>(dl::kNextPosition, position + count);
    d.set<int32_t>(dl::kLeft, left - count);
    return 0;
  }

  // Whether run a goes before run b: a smaller current element, or an equal one of an
  // earlier run. A run with nothing left goes after every other. While the tree is
  // built, `runs_` stands for a run before all others.
  template <bool kBuilding>
  bool before(int32_t a, int32_t b) const {
    if constexpr (kBuilding) {
      if (a == runs_) return true;
      if (b == runs_) return false;
    }
    const bool a_done = exhausted(a);
    if (a_done || exhausted(b)) return !a_done;
    const int order = order_(current(a), current(b));
    // Without branches: which run wins is as good as random, so a branch on it would
    // be mispredicted half the time.
    return (order < 0) | ((order == 0) & (a < b));
  }

  // Plays run r's new element up from its leaf: at each node the loser stays, the
  // winner goes on; the overall winner lands in node 0. The node is written either
  // way (with the value it held when the held run stays the winner), and the two
  // runs change places by arithmetic, again so that the outcome chooses no path.
  template <bool kBuilding = false>
  void replay(int32_t run) {
    int32_t winner = run;
    for (int32_t parent = (run + runs_) / 2; parent > 0; parent /= 2) {
      const int32_t held = node(parent);
      // All ones when the held run wins: the two runs then change places.
      const int32_t change = -static_cast<int32_t>(before<kBuilding>(held, winner));
      const int32_t both = held ^ winner;
      set_node(parent, held ^ (both & change));
      winner ^= both & change;
    }
    set_node(0, winner);
  }

  void build_tree() {
    for (int32_t index = 0; index < runs_; ++index) set_node(index, runs_);
    for (int32_t run = runs_ - 1; run >= 0; --run) replay<true>(run);
  }

  uint8_t* area_;
  uint16_t element_;
  const Order& order_;
  int16_t input_;
  int32_t runs_;
  uint16_t buffer_elements_ = 0;
};

}  // namespace

int16_t merge_group(uint8_t* area, uint16_t area_size, uint16_t element, const KeyCompare& compare,
                    int16_t input, const MergeGroup& group, const MergeTarget& target, MergeFailure& failure,
                    const MergeAdvanced& advanced) {
  return with_element_order(compare, [&](const auto& order) {
    return Merge(area, area_size, element, order, input, group)
        .run(group.first_element, target, failure, advanced);
  });
}

}  // namespace sort
