// Inside the key index: a node buffer with its count, child pointers and keys, and the
// frame every insert and delete runs in (node 0 locked, the header read and checked,
// three work buffers in the arena, the header written back and node 0 unlocked at the
// end, the index marked damaged when the work failed).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/big_endian.h"
#include "storage/key_index.h"
#include "runtime/arena.h"

namespace storage::index_internal {

// One node in a buffer. Entry j (1 to count) is K_j followed by P_j; P_0 comes first.
class Node {
 public:
  Node() = default;
  Node(uint8_t* bytes, int key_length) : bytes_(bytes), key_length_(key_length) {}

  uint8_t* bytes() const { return bytes_; }
  int count() const { return static_cast<uint16_t>(runtime::get_be16(bytes_ + index_layout::kNodeCount)); }
  void set_count(int count) const {
    runtime::put_be16(bytes_ + index_layout::kNodeCount, static_cast<int16_t>(count));
  }
  int entry_size() const { return key_length_ + index_layout::kPointerSize; }
  uint8_t* entry(int j) const { return bytes_ + index_layout::kNodeEntries + (j - 1) * entry_size(); }
  uint8_t* key(int j) const { return entry(j); }
  int32_t child(int j) const { return runtime::get_be32(child_bytes(j)); }
  void set_child(int j, int32_t node) const { runtime::put_be32(child_bytes(j), node); }
  int compare(int j, const uint8_t* key) const {
    return std::memcmp(this->key(j), key, static_cast<size_t>(key_length_));
  }
  // Binary searches over the keys, which a sound node holds in ascending order: the
  // number of keys less than `key`, and the number not greater than it. On a damaged
  // node the answer is some position from 0 to count, never beyond.
  int count_less(const uint8_t* key) const { return search(key, false); }
  int count_not_greater(const uint8_t* key) const { return search(key, true); }

  // Opens entry j (1 to count + 1) by shifting entries j.. one to the right; count + 1.
  void open_entry(int j) const {
    std::memmove(entry(j + 1), entry(j),
                 static_cast<size_t>(count() - j + 1) * static_cast<size_t>(entry_size()));
    set_count(count() + 1);
  }
  void insert_entry(int j, const uint8_t* key, int32_t child_node) const {
    open_entry(j);
    std::memcpy(this->key(j), key, static_cast<size_t>(key_length_));
    set_child(j, child_node);
  }
  // Takes entry j out; the entries after it shift left; count - 1.
  void remove_entry(int j) const {
    std::memmove(entry(j), entry(j + 1),
                 static_cast<size_t>(count() - j) * static_cast<size_t>(entry_size()));
    set_count(count() - 1);
  }

 private:
  int search(const uint8_t* key, bool take_equal) const {
    int low = 0;  // keys 1..low are known to be below (or, with take_equal, not above)
    int high = count();
    while (low < high) {
      const int middle = low + (high - low + 1) / 2;
      const int order = compare(middle, key);
      if (order < 0 || (take_equal && order == 0)) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    return low;
  }
  uint8_t* child_bytes(int j) const {
    return j == 0 ? bytes_ + index_layout::kNodeFirstChild : entry(j) + key_length_;
  }

  uint8_t* bytes_ = nullptr;
  int key_length_ = 0;
};

// Copies of the nodes one operation has read or written, so that no node is read twice
// in it. Written through: every write of a node replaces its copy, so a copy equals
// the file for as long as node 0 stays locked (no other station writes the index
// meanwhile). A node the copies have no room for is read from the file again. The
// copies live outside the arena (they are not memory the index asks for), in the
// operation's work store.
class NodeCopies {
 public:
  // Empties the copies; `storage` holds their bytes from now on.
  void reset(uint16_t node_size, std::vector<uint8_t>& storage);
  // The copy of a node, or nullptr.
  const uint8_t* find(int32_t node) const;
  void store(int32_t node, const uint8_t* bytes);
  void forget(int32_t node);

 private:
  static constexpr int kSlots = 32;
  uint8_t* slot_bytes(int slot) const;
  std::vector<uint8_t>* storage_ = nullptr;
  uint16_t node_size_ = 0;
  int count_ = 0;
  int32_t numbers_[kSlots] = {};
};

// One level of a descent: the node, the position of the child taken, and that child's
// neighbours under the same node (0 when missing).
struct Level {
  int32_t node;
  int pos;
  int32_t left;
  int32_t right;
};

// What an index operation works in outside the arena: the levels of its descent and
// the bytes of its node copies. One operation runs at a time at a station, so one
// store, kept from one operation to the next, serves them all without allocating; an
// operation that finds it taken works in a store of its own.
struct WorkStore {
  bool taken = false;
  std::vector<Level> levels;
  std::vector<uint8_t> copy_bytes;
};

// The frame of an insert or a delete on one index.
class IndexWork {
 public:
  // `location` is where failures are shown (2 insert, 36 delete).
  IndexWork(int16_t handle, runtime::MessageLocation location);
  ~IndexWork();
  IndexWork(const IndexWork&) = delete;
  IndexWork& operator=(const IndexWork&) = delete;

  // Locks node 0 and reads the header: 0, or the status (node 0 then unlocked).
  int16_t begin();
  // Whether the header describes a tree this code can work on, with the key length
  // the index's dictionary entry gives.
  bool usable_geometry() const;
  // Allocates the three work buffers, each a node and `extra` bytes (fatal when the
  // arena has no room).
  void allocate_buffers(int extra);
  // Marks the index damaged for a failure, writes a changed header, unlocks node 0,
  // shows a failure and returns the status; a failed write of the header is the
  // operation's failure.
  int16_t finish(int16_t status);

  IndexHeader& header() { return header_; }
  void header_changed() { header_changed_ = true; }
  int key_length() const { return header_.key_length; }
  int max_keys() const { return header_.max_keys; }
  uint16_t node_size() const { return node_size_; }
  int min_keys() const { return header_.max_keys / 2; }
  Node buffer(int i) const { return Node(buffers_[i], header_.key_length); }
  // The levels of this operation's descent, empty at its start (storage kept from one
  // operation to the next).
  std::vector<Level>& path() { return store_->levels; }
  // Whether a node is already on the path: a child pointer that leads there is a damaged
  // tree, whose walk would come back to a node it is about to change.
  bool on_path(int32_t node) const;

  // A node number a tree may hold (1 to the capacity).
  bool valid_node(int32_t node) const { return node >= 1 && node <= header_.capacity; }
  // Reads a node (from this operation's copy when it has one); a count above the
  // maximum is a damaged node, or, with `cap`, taken as the maximum.
  int16_t read_node(int32_t node, const Node& into, bool cap = false);
  int16_t write_node(int32_t node, const Node& from);
  int16_t write_free_node(int32_t node, const Node& scratch);
  // A free node (first 6 bytes FFh), or minus a status (31 when there is none).
  int32_t find_free_node() const;

 private:
  // 0 when the node is free (first 6 bytes FFh), 14 when in use, or the read status.
  int16_t node_in_use(int32_t node) const;
  int16_t write_header();
  int16_t handle_;
  runtime::MessageLocation location_;
  uint16_t node_size_;
  IndexHeader header_;
  WorkStore* store_;
  std::unique_ptr<WorkStore> own_store_;
  NodeCopies copies_;
  uint8_t raw_header_[index_layout::kHeaderSize] = {};
  bool header_changed_ = false;
  bool locked_ = false;
  runtime::FarPtr blocks_[3] = {runtime::kNullFar, runtime::kNullFar, runtime::kNullFar};
  uint8_t* buffers_[3] = {nullptr, nullptr, nullptr};
};

// Locks node 0 of an index, retrying while another station holds it.
int16_t lock_node_zero(int16_t handle);

}  // namespace storage::index_internal
