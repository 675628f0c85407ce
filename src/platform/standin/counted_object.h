// CountedObject: the reference count, identity and lifetime of every object the stand-in hands out.
//
// The count is atomic. When it reaches zero the object lets go of what it holds (drop_state) and is freed; in
// test mode it stays allocated as an inert zombie until the next reset, and any later AddRef, Release or
// QueryInterface counts "overReleases" instead of touching freed memory. Each object counts itself in
// "live.<kind>" and "live.objects" from its making to its last Release. Any thread.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "platform/standin/com_base.h"
#include "platform/standin/counters.h"
#include "platform/standin/fault_registry.h"

namespace velmora::standin {

struct ObjectTraits {
  const char* kind;               // "Session": the live gauge "live.Session" and the operations "Session.<method>"
  Scope scope = std::nullopt;     // the owner fault rules can target
  bool agile = true;              // answers IAgileObject
  bool process_lifetime = false;  // made once and never freed (agile factories); not counted as live
};

class CountedObject {
 public:
  CountedObject(const CountedObject&) = delete;
  CountedObject& operator=(const CountedObject&) = delete;

  ULONG add_ref() noexcept;
  ULONG release() noexcept;
  // A new reference unless the count has already reached zero; for registries that list objects they do not own.
  bool try_add_ref() noexcept;
  // False once the last reference is gone; counts "overReleases" then, since the caller uses a dead object.
  bool check_alive() noexcept;

  const char* kind() const noexcept { return traits_.kind; }
  Scope scope() const noexcept { return traits_.scope; }
  bool agile() const noexcept { return traits_.agile; }

  // The fault and counter name of one of this object's operations: "<kind>.<method>".
  std::string operation(std::string_view method) const;

 protected:
  explicit CountedObject(const ObjectTraits& traits);
  virtual ~CountedObject() = default;

  // Lets go of every reference and buffer the object holds. Runs once, when the count reaches zero, on the thread
  // of the last Release, before the object is freed or becomes a zombie.
  virtual void drop_state() noexcept {}

  // A scripted outcome for a QueryInterface of `iid` (out-parameter already null), or nullopt to answer normally.
  virtual std::optional<HRESULT> check_query(REFIID iid) { return std::nullopt; }

  template <class, class, class...>
  friend class Object;
  friend void keep_zombie(CountedObject* object);
  friend void free_zombie_objects();

 private:
  void final_release() noexcept;

  std::atomic<ULONG> count_{1};
  const ObjectTraits traits_;
  Counter* live_kind_ = nullptr;
};

// Keeps an object whose last reference is gone as a zombie, in test mode (zombie_objects.cc; the product, which
// never enters test mode, has no zombies and frees it).
void keep_zombie(CountedObject* object);

// Frees every zombie object. Called by the reset of the world, once no thread of the world runs. Test build only.
void free_zombie_objects();

}  // namespace velmora::standin
