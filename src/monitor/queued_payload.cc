#include "monitor/queued_payload.h"

#include <new>
#include <utility>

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

template <std::size_t Kind>
QueuedRecord<RecordOf<Kind>>* as_record(QueuedPayload* item) {
  return static_cast<QueuedRecord<RecordOf<Kind>>*>(item);
}

// Calls visit(std::integral_constant<Kind>) for the item's kind.
template <class Visit, std::size_t... Kinds>
decltype(auto) dispatch(std::size_t kind, Visit&& visit, std::index_sequence<Kinds...>) {
  using Result = decltype(visit(std::integral_constant<std::size_t, 0>{}));
  if constexpr (std::is_void_v<Result>) {
    ((kind == Kinds ? (visit(std::integral_constant<std::size_t, Kinds>{}), 0) : 0), ...);
  } else {
    Result result{};
    ((kind == Kinds ? (result = visit(std::integral_constant<std::size_t, Kinds>{}), 0) : 0), ...);
    return result;
  }
}

template <class Visit>
decltype(auto) dispatch(std::size_t kind, Visit&& visit) {
  return dispatch(kind, std::forward<Visit>(visit), std::make_index_sequence<std::variant_size_v<Payload>>{});
}

}  // namespace

QueuedPayload* QueuedPayload::make(Payload payload) {
  const std::size_t kind = payload.index();
  return std::visit(
      [kind](auto& record) -> QueuedPayload* {
        using Record = std::decay_t<decltype(record)>;
        return new (std::nothrow) QueuedRecord<Record>(kind, std::move(record));
      },
      payload);
}

Payload QueuedPayload::take(QueuedPayload* item) {
  return dispatch(item->kind_, [item](auto kind) {
    auto* queued = as_record<decltype(kind)::value>(item);
    Payload payload(std::in_place_index<decltype(kind)::value>, std::move(queued->record));
    delete queued;
    return payload;
  });
}

void QueuedPayload::discard(QueuedPayload* item) {
  if (item == nullptr) return;
  dispatch(item->kind_, [item](auto kind) { delete as_record<decltype(kind)::value>(item); });
}

bool QueuedPayload::supersedable(const Payload& payload) {
  return std::holds_alternative<TimelinePropsEvent>(payload) || std::holds_alternative<PlaybackInfoEvent>(payload);
}

const SourceId& QueuedPayload::session_of(const Payload& payload) {
  if (const auto* timeline = std::get_if<TimelinePropsEvent>(&payload)) return timeline->sourceAppId;
  return std::get<PlaybackInfoEvent>(payload).sourceAppId;
}

const SourceId& QueuedPayload::session() const {
  if (kind_ == kTimelineKind) return static_cast<const QueuedRecord<TimelinePropsEvent>*>(this)->record.sourceAppId;
  return static_cast<const QueuedRecord<PlaybackInfoEvent>*>(this)->record.sourceAppId;
}

void QueuedPayload::replace(Payload newer) {
  if (auto* timeline = std::get_if<TimelinePropsEvent>(&newer)) {
    static_cast<QueuedRecord<TimelinePropsEvent>*>(this)->record = std::move(*timeline);
  } else if (auto* playback = std::get_if<PlaybackInfoEvent>(&newer)) {
    static_cast<QueuedRecord<PlaybackInfoEvent>*>(this)->record = std::move(*playback);
  }
}

}  // namespace velmora
