#pragma once

#include <array>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace ringfold {

// The names of the staged files that an interruption removes, for every conversion of the
// process at once: a fixed table of slots, each holding one name, that an interruption handler
// may read without allocating or locking, whichever thread it runs on.
//
// Slots change only inside a step (inStep), and the removal (endAndRemoveAll) waits for every
// step under way and lets no new one begin, so that it never sees half a name and never misses
// a file that a step has just made. A thread that runs a step must not be the one that the
// removal interrupts: on a system with signals, the thread holds the interruptions back during
// the step. Every flag is a lock-free atomic, which a signal handler may use.
template <typename Char, std::size_t NameCapacity, std::size_t SlotCount>
class StagedNames {
  using Flag = std::atomic<std::sig_atomic_t>;
  static_assert(Flag::is_always_lock_free);

 public:
  static constexpr std::size_t Capacity = NameCapacity;
  static constexpr int Slots = static_cast<int>(SlotCount);

  // Runs `operation` as one step, unless the removal has begun (false then, nothing run).
  template <typename Operation>
  bool inStep(Operation&& operation) {
    busy_.fetch_add(1);
    if (ending_.load() != 0) {
      busy_.fetch_sub(1);
      return false;
    }
    operation();
    busy_.fetch_sub(1);
    return true;
  }

  // Inside a step: takes a free slot for `name` (shorter than NameCapacity); the slot, or -1
  // when the name is too long or every slot is taken.
  int arm(std::basic_string_view<Char> name) {
    if (name.size() >= NameCapacity) return -1;
    for (std::size_t s = 0; s < SlotCount; ++s) {
      std::sig_atomic_t unarmed = 0;
      if (!slots_[s].armed.compare_exchange_strong(unarmed, 1)) continue;
      std::memcpy(slots_[s].name.data(), name.data(), name.size() * sizeof(Char));
      slots_[s].name[name.size()] = Char{};
      return static_cast<int>(s);
    }
    return -1;
  }

  // Inside a step: frees the slot that arm gave (nothing for -1).
  void disarm(int slot) {
    if (slot < 0 || slot >= Slots) return;
    slots_[static_cast<std::size_t>(slot)].armed.store(0);
  }

  // The interruption's part: from now on no step runs; once the steps under way are done,
  // `remove` is called with every name still armed. True for the first call; a later one (an
  // interruption that arrives while the first is handled, on another thread) waits until the
  // first has removed the files and returns false. Async-signal-safe when `remove` is.
  template <typename Remove>
  bool endAndRemoveAll(Remove&& remove) {
    if (ending_.exchange(1) != 0) {
      while (removed_.load() == 0) {
      }
      return false;
    }
    while (busy_.load() != 0) {
    }
    for (Slot& slot : slots_) {
      if (slot.armed.load() != 0) remove(slot.name.data());
    }
    removed_.store(1);
    return true;
  }

 private:
  struct Slot {
    Flag armed{0};
    std::array<Char, NameCapacity> name{};
  };

  Flag busy_{0};     // steps under way
  Flag ending_{0};   // the removal has begun
  Flag removed_{0};  // the removal is done
  std::array<Slot, SlotCount> slots_{};
};

}  // namespace ringfold
