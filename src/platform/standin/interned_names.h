// InternedNames<Value>: one Value per name, made on first use and kept for the process. Finding a name seen
// before takes no lock and compares no text: the name is hashed (64-bit FNV-1a) and found by its hash in an
// open-addressed table; text is compared only for names whose hashes collided when they were added. Values
// never move. Any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::standin {

template <class Value>
class InternedNames {
 public:
  struct Entry {
    Entry(std::uint64_t made_hash, std::string made_name) : hash(made_hash), name(std::move(made_name)) {}

    std::uint64_t hash;
    std::string name;
    Value value;
    std::atomic<bool> shared_hash{false};  // another name has the same hash: compare text to tell them apart
  };

  // The entry of `name`, made with make(entry) on first use.
  template <class Make>
  Entry& find_or_make(std::string_view name, Make make) {
    const std::uint64_t hash = hash_of(name);
    if (Entry* found = find(name, hash)) return *found;
    std::lock_guard lock(insert_lock_);
    if (Entry* found = find(name, hash)) return *found;
    for (auto& entry : entries_) {
      if (entry->name == name) return *entry;  // made while the table was full
    }
    auto entry = std::make_unique<Entry>(hash, std::string(name));
    make(*entry);
    Entry* added = entry.get();
    entries_.push_back(std::move(entry));
    place(added);
    return *added;
  }

  // Every entry, in the order they were made, under the insertion lock.
  template <class Visit>
  void for_each(Visit visit) {
    std::lock_guard lock(insert_lock_);
    for (auto& entry : entries_) visit(*entry);
  }

 private:
  static constexpr std::size_t kSlots = 4096;  // a few hundred names at most: the table stays sparse

  static std::uint64_t hash_of(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
  }

  Entry* find(std::string_view name, std::uint64_t hash) const {
    for (std::size_t probe = 0; probe < kSlots; ++probe) {
      Entry* entry = slots_[(hash + probe) & (kSlots - 1)].load(std::memory_order_acquire);
      if (entry == nullptr) return nullptr;
      if (entry->hash != hash) continue;
      if (!entry->shared_hash.load(std::memory_order_acquire) || entry->name == name) return entry;
    }
    return nullptr;
  }

  // Under the insertion lock.
  void place(Entry* added) {
    for (std::size_t probe = 0; probe < kSlots; ++probe) {
      std::atomic<Entry*>& slot = slots_[(added->hash + probe) & (kSlots - 1)];
      Entry* entry = slot.load(std::memory_order_relaxed);
      if (entry == nullptr) {
        slot.store(added, std::memory_order_release);
        return;
      }
      if (entry->hash == added->hash) {
        entry->shared_hash.store(true, std::memory_order_release);
        added->shared_hash.store(true, std::memory_order_relaxed);
      }
    }
    // Full: the entry is found by the slow search of find_or_make. Never reached with the names the stand-in uses.
  }

  std::array<std::atomic<Entry*>, kSlots> slots_{};
  std::mutex insert_lock_;
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace velmora::standin
