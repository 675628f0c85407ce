// QueuedPayload: one payload waiting in a callback's queue, allocated at the size of its own kind (a timeline
// payload takes a few dozen bytes, not the size of the largest kind), and moved back out on the main thread.
// Made on any thread; taken or discarded once.
#pragma once

#include <node_api.h>

#include <cstdint>
#include <string>
#include <variant>

#include "addon/error_record.h"
#include "monitor/payloads.h"

namespace velmora {

class QueuedPayload {
 public:
  // Null when out of memory.
  static QueuedPayload* make(Payload payload);
  // The payload's JavaScript value, made from the record where it lies; frees the item. Main thread only.
  static Result<napi_value> convert(napi_env env, QueuedPayload* item);
  static void discard(QueuedPayload* item);

  // Timeline and playback payloads carry state that a newer one of the same session replaces whole: those are
  // the ones a queue under overload may supersede.
  static bool supersedable(const Payload& payload);
  std::size_t kind() const { return kind_; }
  // The session of a supersedable payload.
  const SourceId& session() const;
  static const SourceId& session_of(const Payload& payload);
  // Puts `newer`, of the same kind, in place of the payload this item carries.
  void replace(Payload newer);

  // Set while the item is listed as its session's newest waiting payload (see CallbackHandle).
  bool listed = false;

 protected:
  explicit QueuedPayload(std::size_t kind) : kind_(static_cast<std::uint8_t>(kind)) {}
  ~QueuedPayload() = default;

 private:
  std::uint8_t kind_;  // the index of the record's alternative in Payload
};

}  // namespace velmora
