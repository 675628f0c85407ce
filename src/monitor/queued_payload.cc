/*
 * Stores a payload in a heap item of its own record type and gets it back through a base pointer.
 * The kind index saved by make is all that tells the types apart: visit_record switches on it and
 * casts, and both convert and discard go that way. The base class has no virtual functions and a
 * protected destructor, so an item has to be freed as its derived type.
 */
#include "monitor/queued_payload.h"

#include <memory>
#include <new>
#include <utility>

#include "monitor/payload_conversion.h"

namespace velmora {
namespace {

template <class Record>
struct QueuedRecord final : QueuedPayload {
  QueuedRecord(std::size_t kind, Record&& moved) : QueuedPayload(kind), record(std::move(moved)) {}
  Record record;
};

template <std::size_t Kind>
using RecordOf = std::variant_alternative_t<Kind, Payload>;

constexpr std::size_t kPlaybackKind = 3;
constexpr std::size_t kTimelineKind = 4;
static_assert(std::is_same_v<RecordOf<kPlaybackKind>, PlaybackInfoEvent>);
static_assert(std::is_same_v<RecordOf<kTimelineKind>, TimelinePropsEvent>);

// The cast is unchecked: Kind has to equal item->kind(), as it does in the switch below.
template <std::size_t Kind>
QueuedRecord<RecordOf<Kind>>* as_record(QueuedPayload* item) {
  return static_cast<QueuedRecord<RecordOf<Kind>>*>(item);
}

// Calls visit(record) with the item's record, as its own type.
template <class Visit>
decltype(auto) visit_record(QueuedPayload* item, Visit&& visit) {
  // Without this check a sixth alternative, index 5, would fall into the default branch and be
  // cast as index 4, a timeline record.
  static_assert(std::variant_size_v<Payload> == 5);
  switch (item->kind()) {
    case 0:
      return visit(as_record<0>(item));
    case 1:
      return visit(as_record<1>(item));
    case 2:
      return visit(as_record<2>(item));
    case 3:
      return visit(as_record<3>(item));
    default:
      return visit(as_record<4>(item));
  }
}

}  // namespace

QueuedPayload* QueuedPayload::make(Payload payload) {
  const std::size_t kind = payload.index();
  return std::visit(
      [kind](auto& record) -> QueuedPayload* {
        using Record = std::decay_t<decltype(record)>;
        // If the allocation fails, the constructor does not run and the record is destroyed with
        // the local payload.
        return new (std::nothrow) QueuedRecord<Record>(kind, std::move(record));
      },
      payload);
}

Result<napi_value> QueuedPayload::convert(napi_env env, QueuedPayload* item) {
  return visit_record(item, [env](auto* queued) {
    // Takes ownership before converting, so the item is freed whether the result is a value or an
    // error.
    std::unique_ptr<std::remove_pointer_t<decltype(queued)>> owned(queued);
    return payload_to_js(env, owned->record);
  });
}

void QueuedPayload::discard(QueuedPayload* item) {
  if (item != nullptr) visit_record(item, [](auto* queued) { delete queued; });
}

bool QueuedPayload::supersedable(const Payload& payload) {
  return std::holds_alternative<TimelinePropsEvent>(payload) || std::holds_alternative<PlaybackInfoEvent>(payload);
}

// std::get throws for a kind that supersedable() refuses, so that has to be checked first.
const SourceId& QueuedPayload::session_of(const Payload& payload) {
  if (const auto* timeline = std::get_if<TimelinePropsEvent>(&payload)) return timeline->sourceAppId;
  return std::get<PlaybackInfoEvent>(payload).sourceAppId;
}

// Any kind but 4 is read as a playback record, so this is valid for kinds 3 and 4 only.
const SourceId& QueuedPayload::session() const {
  if (kind_ == kTimelineKind) return static_cast<const QueuedRecord<TimelinePropsEvent>*>(this)->record.sourceAppId;
  return static_cast<const QueuedRecord<PlaybackInfoEvent>*>(this)->record.sourceAppId;
}

void QueuedPayload::replace(Payload newer) {
  // The cast follows the kind of `newer`, so it has to match the item's own. The item keeps its
  // address and its `listed` flag.
  if (auto* timeline = std::get_if<TimelinePropsEvent>(&newer)) {
    static_cast<QueuedRecord<TimelinePropsEvent>*>(this)->record = std::move(*timeline);
  } else if (auto* playback = std::get_if<PlaybackInfoEvent>(&newer)) {
    static_cast<QueuedRecord<PlaybackInfoEvent>*>(this)->record = std::move(*playback);
  }
}

}  // namespace velmora
