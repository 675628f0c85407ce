/*
 * Turns a payload into the JavaScript value a callback receives. std::visit picks the overload for
 * the record held: an id becomes a string, a session is converted whole, and the three change
 * events go through one template that pairs the id with the converted record. The first step that
 * fails ends the conversion, and its error is returned in place of a value.
 */
#include "monitor/payload_conversion.h"

#include "utils/js_conversions.h"
#include "utils/js_values.h"

namespace velmora {
namespace {

// {sourceAppId, <key>: record object}, the two keys in that order.
template <class Record, class Place>
Result<napi_value> labelled(napi_env env, const SourceId& source_app_id, Record record, const char* key, Place place) {
  auto object = make_object(env);
  if (!object) return object;
  auto id = make_string(env, *source_app_id);
  if (!id) return id;
  if (auto set = set_property(env, object.value(), "sourceAppId", id.value()); !set) return set.take_error();
  if (auto placed = place(env, std::move(record), object.value(), key); !placed) return placed.take_error();
  return object;
}

}  // namespace

Result<napi_value> payload_to_js(napi_env env, std::string& source_app_id) { return make_string(env, source_app_id); }

Result<napi_value> payload_to_js(napi_env env, SessionSnapshot& session) {
  return session_to_js(env, std::move(session));
}

Result<napi_value> payload_to_js(napi_env env, MediaPropsEvent& event) {
  return labelled(env, event.sourceAppId, std::move(event.mediaProps), "mediaProps", media_to_js);
}

Result<napi_value> payload_to_js(napi_env env, PlaybackInfoEvent& event) {
  return labelled(env, event.sourceAppId, event.playbackInfo, "playbackInfo", playback_to_js);
}

Result<napi_value> payload_to_js(napi_env env, TimelinePropsEvent& event) {
  return labelled(env, event.sourceAppId, event.timelineProps, "timelineProps", timeline_to_js);
}

Result<napi_value> payload_to_js(napi_env env, Payload payload) {
  // The payload is a named local, so visit passes non-const references and each overload may move
  // out of the record it gets.
  return std::visit([env](auto& record) { return payload_to_js(env, record); }, payload);
}

}  // namespace velmora
