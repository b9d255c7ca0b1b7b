// index_delete: finds the key (a key of an inner node is replaced there by its successor,
// which is then removed from the leaf instead), removes it, and on underflow borrows a
// key from a neighbour or merges with it, carrying the removal of the separator up; a
// root whose last separator went down leaves the tree one level lower.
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

class Delete {
 public:
  Delete(IndexWork& work, const uint8_t* key) : w_(work), key_(key), path_(work.path()) {}
  int16_t run();

 private:
  int16_t descend(int& remove_at);
  // Underflow of the node in buffer 0 at `level`: 0 when the tree is balanced again;
  // `carry_up` set when the parent (now in buffer 0) must lose entry `separator`.
  int16_t rebalance(int level, bool& carry_up, int& separator);
  int16_t merge(const Node& left, int32_t left_number, const Node& right, int32_t right_number,
                const Node& parent, int separator, int level, bool& carry_up);
  void copy_key(uint8_t* to, const uint8_t* from) const {
    std::memcpy(to, from, static_cast<size_t>(w_.key_length()));
  }

  IndexWork& w_;
  const uint8_t* key_;
  std::vector<Level>& path_;
};

// Leaves the leaf in buffer 0 and the path in path_; `remove_at` is the position of the
// key to take out of the leaf.
int16_t Delete::descend(int& remove_at) {
  const IndexHeader& h = w_.header();
  const Node node = w_.buffer(0);
  int match_level = -1;
  int match_pos = 0;
  int successor_level = -1;
  uint8_t successor[kMaxKeyLength];
  int32_t number = h.root;
  for (int level = 0; level < h.height; ++level) {
    const int16_t status = w_.read_node(number, node, true);
    if (status != 0) return status;
    const int count = node.count();
    // pos: the keys not greater than the search key; the one at pos may be the match,
    // the one after it is the candidate successor.
    const int pos = node.count_not_greater(key_);
    if (pos > 0 && node.compare(pos, key_) == 0) {
      match_level = level;
      match_pos = pos;
    }
    if (pos < count) {
      copy_key(successor, node.key(pos + 1));
      successor_level = level;
    }
    path_.push_back({number, pos, pos > 0 ? node.child(pos - 1) : 0, pos < count ? node.child(pos + 1) : 0});
    if (level + 1 < h.height) {
      number = node.child(pos);
      if (w_.on_path(number)) return kIndexDamaged;
    }
  }
  if (match_level < 0) return kKeyNotFound;
  const int leaf = h.height - 1;
  remove_at = match_pos;
  if (match_level == leaf) return 0;
  // The successor is the first key of the leftmost leaf right of the match.
  if (successor_level != leaf) return kIndexDamaged;
  const Node inner = w_.buffer(2);
  int16_t status = w_.read_node(path_[static_cast<size_t>(match_level)].node, inner, true);
  if (status != 0) return status;
  if (match_pos > inner.count()) return kIndexDamaged;
  copy_key(inner.key(match_pos), successor);
  status = w_.write_node(path_[static_cast<size_t>(match_level)].node, inner);
  remove_at = 1;
  return status;
}

int16_t Delete::merge(const Node& left, int32_t left_number, const Node& right, int32_t right_number,
                      const Node& parent, int separator, int level, bool& carry_up) {
  IndexHeader& h = w_.header();
  const int right_count = right.count();
  left.insert_entry(left.count() + 1, parent.key(separator), right.child(0));
  std::memcpy(left.entry(left.count() + 1), right.entry(1),
              static_cast<size_t>(right_count) * static_cast<size_t>(left.entry_size()));
  left.set_count(left.count() + right_count);
  int16_t status = w_.write_node(left_number, left);
  if (status == 0) status = w_.write_free_node(right_number, right);
  if (status != 0) return status;
  h.next_free = right_number;
  h.in_use = step_count(h.in_use, -1);
  w_.header_changed();

  const int32_t parent_number = path_[static_cast<size_t>(level - 1)].node;
  if (level - 1 == 0 && parent.count() == 1) {
    h.root = left_number;
    h.height -= 1;
    h.next_free = parent_number;
    h.in_use = step_count(h.in_use, -1);
    return w_.write_free_node(parent_number, parent);
  }
  std::memcpy(w_.buffer(0).bytes(), parent.bytes(), w_.node_size());
  carry_up = true;
  return 0;
}

int16_t Delete::rebalance(int level, bool& carry_up, int& separator) {
  carry_up = false;
  const Level& up = path_[static_cast<size_t>(level - 1)];
  const int32_t number = path_[static_cast<size_t>(level)].node;
  const Node node = w_.buffer(0);
  const Node neighbour = w_.buffer(1);
  const Node parent = w_.buffer(2);
  const int minimum = w_.min_keys();
  int16_t status = w_.read_node(up.node, parent, true);
  if (status != 0) return status;

  int right_count = -1;
  if (up.right != 0) {
    status = w_.read_node(up.right, neighbour, true);
    if (status != 0) return status;
    right_count = neighbour.count();
    if (right_count == minimum) {
      separator = up.pos + 1;
      return merge(node, number, neighbour, up.right, parent, separator, level, carry_up);
    }
  }
  int left_count = -1;
  if (up.left != 0) {
    status = w_.read_node(up.left, neighbour, true);
    if (status != 0) return status;
    left_count = neighbour.count();
    if (left_count == minimum) {
      separator = up.pos;
      return merge(neighbour, up.left, node, number, parent, separator, level, carry_up);
    }
  }
  if (right_count > minimum) {
    if (up.left != 0) {
      status = w_.read_node(up.right, neighbour, true);
      if (status != 0) return status;
    }
    // The right neighbour's first key goes up, the separator comes down.
    const int s = up.pos + 1;
    node.insert_entry(node.count() + 1, parent.key(s), neighbour.child(0));
    copy_key(parent.key(s), neighbour.key(1));
    neighbour.set_child(0, neighbour.child(1));
    neighbour.remove_entry(1);
    status = w_.write_node(up.node, parent);
    if (status == 0) status = w_.write_node(number, node);
    if (status == 0) status = w_.write_node(up.right, neighbour);
    return status;
  }
  if (left_count > minimum) {
    // The left neighbour's last key goes up, the separator comes down.
    const int s = up.pos;
    node.insert_entry(1, parent.key(s), node.child(0));
    node.set_child(0, neighbour.child(left_count));
    copy_key(parent.key(s), neighbour.key(left_count));
    neighbour.set_count(left_count - 1);
    status = w_.write_node(up.node, parent);
    if (status == 0) status = w_.write_node(number, node);
    if (status == 0) status = w_.write_node(up.left, neighbour);
    return status;
  }
  return kIndexDamaged;
}

int16_t Delete::run() {
  IndexHeader& h = w_.header();
  if ((h.height == 0) != (h.root == 0)) return kIndexDamaged;
  if (h.height == 0) return kKeyNotFound;
  int remove_at = 0;
  int16_t status = descend(remove_at);
  if (status != 0) return status;

  const Node node = w_.buffer(0);
  int level = h.height - 1;
  for (;;) {
    const int32_t number = path_[static_cast<size_t>(level)].node;
    // The node must still hold the entry the descent (or the merge below it) found.
    if (remove_at < 1 || remove_at > node.count()) return kIndexDamaged;
    node.remove_entry(remove_at);
    const int count = node.count();
    if (count >= w_.min_keys() || (level == 0 && count > 0)) return w_.write_node(number, node);
    if (level == 0) {
      if (h.height != 1) return kIndexDamaged;
      h.root = 0;
      h.height = 0;
      h.next_free = 1;
      h.in_use = step_count(h.in_use, -1);
      w_.header_changed();
      return w_.write_free_node(number, node);
    }
    bool carry_up = false;
    status = rebalance(level, carry_up, remove_at);
    if (status != 0 || !carry_up) return status;
    level -= 1;
  }
}

}  // namespace

int16_t index_delete_key(const uint8_t* key, int key_length, int16_t handle) {
  IndexWork work(handle, kIndexDeleteLocation);
  const int16_t status = work.begin();
  if (status != 0) return storage_message(kIndexDeleteLocation, status);
  if (work.header().damaged == index_layout::kDamagedMark || !work.usable_geometry()) {
    return work.finish(kIndexDamaged);
  }
  if (key_length >= 0 && key_length != work.key_length()) {
    work.finish(0);
    return storage_message(kIndexKeyLocation, kNotInDictionary);
  }
  work.allocate_buffers(0);
  Delete remove(work, key);
  return work.finish(remove.run());
}

int16_t index_delete(const uint8_t* key, int16_t handle) {
  return index_delete_key(key, -1, handle);
}

}  // namespace storage
