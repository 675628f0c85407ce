/*
 * Walks a player's property dictionary and folds it into the cached state, reporting which groups
 * changed so that the caller can tell what to announce. One generic walker unpacks the entries for
 * both the outer properties and the nested Metadata, and hands each value to the tolerant readers.
 * The position is stored as a sample with its moment; any change to status or rate must take a new
 * sample first, because position_at applies the current status and rate to all the time since the
 * last one.
 */
#include "platform/mpris/player_state.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/mpris/message_values.h"

namespace velmora::mpris {
namespace {

// The separator goes in only once there is text, so {"A", "B"} gives "A, B" and a leading empty
// part adds nothing.
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += ", ";
    text += part;
  }
  return text;
}

// Clamps before narrowing, so that the cast cannot wrap: -1 becomes 0 and 3000000000 becomes
// 2147483647.
std::int32_t clamped_count(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, INT32_MAX));
}

// Calls visit(key, value iterator) for each entry of an a{sv}.
template <class Visit>
void for_each_entry(DBusMessageIter* dictionary, Visit&& visit) {
  // Recursing is valid only for containers, so anything but an array of dictionary entries is
  // visited as if it were empty.
  if (dbus_message_iter_get_arg_type(dictionary) != DBUS_TYPE_ARRAY ||
      dbus_message_iter_get_element_type(dictionary) != DBUS_TYPE_DICT_ENTRY) {
    return;
  }
  DBusMessageIter entry;
  dbus_message_iter_recurse(dictionary, &entry);
  while (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter pair;
    dbus_message_iter_recurse(&entry, &pair);
    const char* key = nullptr;
    if (dbus_message_iter_get_arg_type(&pair) == DBUS_TYPE_STRING) {
      dbus_message_iter_get_basic(&pair, &key);
      dbus_message_iter_next(&pair);
      // An entry whose key is not a string or whose value is not a variant is passed over; the
      // walk goes on with the next one.
      if (dbus_message_iter_get_arg_type(&pair) == DBUS_TYPE_VARIANT) {
        DBusMessageIter value;
        dbus_message_iter_recurse(&pair, &value);
        // The key views memory of the message: a visitor that wants to keep it must copy it.
        visit(std::string_view(key), &value);
      }
    }
    dbus_message_iter_next(&entry);
  }
}

void read_metadata_entry(MediaFields& media, std::string_view key, DBusMessageIter* value,
                         std::optional<std::int32_t>& typed_track_number) {
  if (key == "xesam:title") {
    media.title = read_text(value).value_or("");
  } else if (key == "xesam:artist") {
    media.artist = joined(read_text_list(value).value_or(std::vector<std::string>{}));
  } else if (key == "xesam:albumArtist") {
    media.album_artist = joined(read_text_list(value).value_or(std::vector<std::string>{}));
  } else if (key == "xesam:album") {
    media.album_title = read_text(value).value_or("");
  } else if (key == "xesam:genre") {
    media.genres = read_text_list(value).value_or(std::vector<std::string>{});
  } else if (key == "xesam:trackNumber") {
    // Set aside instead of stored, so that the result does not depend on which of the two track
    // number keys comes first.
    if (auto number = read_integer(value)) typed_track_number = clamped_count(*number);
  } else if (key == "xesam:tracknumber") {
    // Published as text by some players: "3", or "3/12" with the album's track count.
    if (auto text = read_text(value)) {
      // For "3/12" the number stops at the slash and gives 3, and the text after the slash gives
      // 12. Text without a leading number counts as 0.
      media.track_number = clamped_count(leading_number(*text).value_or(0));
      if (auto slash = text->find('/'); slash != std::string::npos) {
        media.album_track_count = clamped_count(leading_number(text->substr(slash + 1)).value_or(0));
      }
    }
  } else if (key == "mpris:length") {
    media.length_us = std::max<std::int64_t>(0, read_integer(value).value_or(0));
  } else if (key == "mpris:artUrl") {
    media.art_url = read_text(value).value_or("");
  }
}

}  // namespace

int status_code(const std::string& playback_status) {
  if (playback_status == "Playing") return 4;
  if (playback_status == "Paused") return 5;
  if (playback_status == "Stopped") return 3;
  return 0;
}

// With a sample of 10,000,000 us taken 2 s ago at rate 1.5, a playing player is at 13,000,000 us;
// a length of 12,000,000 us would hold it there. A length of 0 sets no upper limit, and a moment
// before the sample adds nothing.
std::int64_t PlayerState::position_at(Clock::time_point now) const {
  double position = static_cast<double>(position_us);
  if (status == 4 && now > position_sampled) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - position_sampled).count();
    position += static_cast<double>(elapsed) * rate;
  }
  if (media.length_us > 0) position = std::min(position, static_cast<double>(media.length_us));
  return static_cast<std::int64_t>(std::max(0.0, position));
}

void PlayerState::set_position(std::int64_t position, Clock::time_point now) {
  // Stored as given, even if negative or past the end; position_at applies the limits on reading.
  // Both fields must change together, or elapsed time would be counted from the wrong moment.
  position_us = position;
  position_sampled = now;
}

MediaFields read_metadata(DBusMessageIter* dictionary) {
  MediaFields media;
  std::optional<std::int32_t> typed_track_number;
  // Starts from empty fields and not from the cached ones, so a key missing from the new
  // dictionary clears what the previous track had there.
  for_each_entry(dictionary, [&](std::string_view key, DBusMessageIter* value) {
    read_metadata_entry(media, key, value, typed_track_number);
  });
  // The typed key is the standard one; it wins over a text under the lower-case key.
  if (typed_track_number) media.track_number = *typed_track_number;
  return media;
}

PropertyChanges apply_player_properties(PlayerState& state, DBusMessageIter* dictionary, Clock::time_point now) {
  PropertyChanges changes;
  for_each_entry(dictionary, [&](std::string_view key, DBusMessageIter* value) {
    if (key == "Metadata") {
      // Without this check a value of another type would read as empty metadata and wipe the
      // cached track.
      if (dbus_message_iter_get_arg_type(value) != DBUS_TYPE_ARRAY) return;
      MediaFields media = read_metadata(value);
      if (media == state.media) return;
      changes.media = true;
      // The lengths are compared before the move below replaces the old one.
      if (media.length_us != state.media.length_us) changes.timeline = true;
      state.media = std::move(media);
    } else if (key == "PlaybackStatus") {
      auto text = read_text(value);
      if (!text) return;
      const int status = status_code(*text);
      if (status == state.status) return;
      // A new sample at the old status first, so that the new one continues from where the player is.
      state.set_position(state.position_at(now), now);
      state.status = status;
      changes.playback = true;
    } else if (key == "Rate") {
      auto rate = read_number(value);
      if (!rate || *rate == state.rate) return;
      // Settles the time played so far at the old rate. After 10 s at rate 1, a switch to 2
      // continues from 10 s; without this sample those seconds would count double.
      state.set_position(state.position_at(now), now);
      state.rate = *rate;
      changes.timeline = true;
    } else if (key == "Position") {
      if (auto position = read_integer(value)) {
        // Flagged even when the position is the same as before. All entries share one moment, so a
        // status or rate that follows in the same dictionary adds no elapsed time to this sample.
        state.set_position(*position, now);
        changes.position = true;
      }
    }
  });
  return changes;
}

}  // namespace velmora::mpris
