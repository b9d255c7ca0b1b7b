// index_insert: descends to the leaf, inserts the key, and on overflow first rotates one
// key into a neighbour with room, else splits the node and carries the middle key up,
// growing a new root when the root splits.
#include <vector>

#include "storage/key_index.h"
#include "storage/key_index_node.h"
#include "storage/record_file.h"
#include "storage/storage_messages.h"

namespace storage {
namespace {

using index_internal::IndexWork;
using index_internal::Level;
using index_internal::Node;

// Moves one key of the overflowing `node` into its left neighbour through the parent's
// separator K_pos.
void rotate_left(const Node& parent, int pos, const Node& node, const Node& left) {
  left.insert_entry(left.count() + 1, parent.key(pos), node.child(0));
  std::memcpy(parent.key(pos), node.key(1),
              static_cast<size_t>(node.entry_size() - index_layout::kPointerSize));
  node.set_child(0, node.child(1));
  node.remove_entry(1);
}

// Moves the last key of the overflowing `node` into its right neighbour through the
// parent's separator K_(pos+1).
void rotate_right(const Node& parent, int pos, const Node& node, const Node& right) {
  const int last = node.count();
  right.insert_entry(1, parent.key(pos + 1), right.child(0));
  right.set_child(0, node.child(last));
  std::memcpy(parent.key(pos + 1), node.key(last),
              static_cast<size_t>(node.entry_size() - index_layout::kPointerSize));
  node.set_count(last - 1);
}

class Insert {
 public:
  Insert(IndexWork& work, const uint8_t* key) : w_(work), key_(key) {}
  int16_t run();

 private:
  int16_t grow_root(int32_t old_root, const uint8_t* key, int32_t child);
  int16_t try_rotation(const Level& parent_level, int32_t node_number, const Node& node, bool& done);

  IndexWork& w_;
  const uint8_t* key_;
};

int16_t Insert::grow_root(int32_t old_root, const uint8_t* key, int32_t child) {
  const int32_t root = w_.find_free_node();
  if (root < 0) return static_cast<int16_t>(-root);
  const Node node = w_.buffer(2);
  node.set_count(0);
  node.set_child(0, old_root);
  node.insert_entry(1, key, child);
  const int16_t status = w_.write_node(root, node);
  if (status != 0) return status;
  IndexHeader& h = w_.header();
  h.next_free = step_count(root, 1);
  h.in_use = step_count(h.in_use, 1);
  h.root = root;
  h.height += 1;
  w_.header_changed();
  return h.height > h.max_height ? kIndexDamaged : 0;
}

int16_t Insert::try_rotation(const Level& up, int32_t node_number, const Node& node, bool& done) {
  const Node parent = w_.buffer(2);
  const Node neighbour = w_.buffer(1);
  done = false;
  int16_t status = w_.read_node(up.node, parent);
  if (status != 0) return status;
  for (const int32_t side : {up.left, up.right}) {
    if (side == 0) continue;
    status = w_.read_node(side, neighbour);
    if (status != 0) return status;
    if (neighbour.count() < 1 || neighbour.count() >= w_.max_keys()) continue;
    if (side == up.left) {
      rotate_left(parent, up.pos, node, neighbour);
    } else {
      rotate_right(parent, up.pos, node, neighbour);
    }
    done = true;
    status = w_.write_node(up.node, parent);
    if (status == 0) status = w_.write_node(node_number, node);
    if (status == 0) status = w_.write_node(side, neighbour);
    return status;
  }
  return 0;
}

int16_t Insert::run() {
  IndexHeader& h = w_.header();
  if ((h.height == 0) != (h.root == 0)) return kIndexDamaged;
  if (h.height == 0) return grow_root(0, key_, 0);

  const Node node = w_.buffer(0);
  const int key_length = w_.key_length();
  std::vector<Level>& path = w_.path();
  int32_t number = h.root;
  int pos = 0;  // the keys of the node less than the new key
  for (int level = 0;; ++level) {
    const int16_t status = w_.read_node(number, node);
    if (status != 0) return status;
    const int count = node.count();
    pos = node.count_less(key_);
    if (level == h.height - 1) break;
    path.push_back({number, pos, pos > 0 ? node.child(pos - 1) : 0, pos < count ? node.child(pos + 1) : 0});
    number = node.child(pos);
    if (w_.on_path(number)) return kIndexDamaged;
  }

  // The entry going in: the new key with child 0, then each middle key carried up.
  uint8_t carry[kMaxKeyLength + index_layout::kPointerSize];
  std::memcpy(carry, key_, static_cast<size_t>(key_length));
  int32_t carry_child = 0;
  for (;;) {
    node.insert_entry(pos + 1, carry, carry_child);
    if (node.count() <= w_.max_keys()) return w_.write_node(number, node);

    if (!path.empty()) {
      bool rotated = false;
      const int16_t status = try_rotation(path.back(), number, node, rotated);
      if (status != 0 || rotated) return status;
    }

    // Split: the node keeps K_1..K_h, the new node takes P_(h+1) and K_(h+2).., and
    // K_(h+1) goes up with the new node as its child.
    const int32_t fresh = w_.find_free_node();
    if (fresh < 0) return static_cast<int16_t>(-fresh);
    const int k = node.count();
    const int h_keys = k / 2;
    const Node right = w_.buffer(1);
    right.set_count(k - h_keys - 1);
    right.set_child(0, node.child(h_keys + 1));
    std::memcpy(right.entry(1), node.entry(h_keys + 2),
                static_cast<size_t>(k - h_keys - 1) * static_cast<size_t>(node.entry_size()));
    std::memcpy(carry, node.key(h_keys + 1), static_cast<size_t>(key_length));
    carry_child = fresh;
    node.set_count(h_keys);
    int16_t status = w_.write_node(number, node);
    if (status == 0) status = w_.write_node(fresh, right);
    if (status != 0) return status;
    h.next_free = step_count(h.next_free, 1);
    h.in_use = step_count(h.in_use, 1);
    w_.header_changed();

    if (path.empty()) return grow_root(number, carry, carry_child);
    const Level up = path.back();
    path.pop_back();
    number = up.node;
    status = w_.read_node(number, node);
    if (status != 0) return status;
    pos = up.pos;
    // The parent must still hold the position the descent found in it (a damaged file
    // can hand out a node of the path as the new one of a split).
    if (pos > node.count()) return kIndexDamaged;
  }
}

}  // namespace

int16_t index_insert_key(const uint8_t* key, int key_length, int16_t handle) {
  IndexWork work(handle, kIndexInsertLocation);
  const int16_t status = work.begin();
  if (status != 0) return storage_message(kIndexInsertLocation, status);
  if (work.header().damaged == index_layout::kDamagedMark) {
    work.finish(0);
    return kIndexDamaged;
  }
  if (!work.usable_geometry()) return work.finish(kIndexDamaged);
  if (key_length >= 0 && key_length != work.key_length()) {
    work.finish(0);
    return storage_message(kIndexKeyLocation, kNotInDictionary);
  }
  // Room for one entry too many before the split.
  work.allocate_buffers(2 * (work.key_length() + index_layout::kPointerSize));
  Insert insert(work, key);
  return work.finish(insert.run());
}

int16_t index_insert(const uint8_t* key, int16_t handle) {
  return index_insert_key(key, -1, handle);
}

}  // namespace storage
