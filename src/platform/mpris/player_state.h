// What one player publishes on org.mpris.MediaPlayer2.Player, as the bus thread caches it, and how a
// property dictionary (from GetAll or PropertiesChanged) updates it. Position is kept as a sample (a position
// at a moment) that is extrapolated by Rate while playing, since players never signal it. Bus thread; copies
// of a state are read on any thread.
#pragma once

#include <dbus/dbus.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::mpris {

using Clock = std::chrono::steady_clock;

struct MediaFields {
  std::string title;
  std::string artist;        // xesam:artist, list joined with ", "
  std::string album_title;   // xesam:album
  std::string album_artist;  // xesam:albumArtist, list joined with ", "
  std::vector<std::string> genres;
  std::int32_t track_number = 0;
  std::int32_t album_track_count = 0;
  std::string art_url;         // mpris:artUrl, unchecked; see art_source.h
  std::int64_t length_us = 0;  // mpris:length

  bool operator==(const MediaFields&) const = default;
};

// The playback status codes of the session model: "Playing" 4, "Paused" 5, "Stopped" 3, anything else 0.
int status_code(const std::string& playback_status);

struct PlayerState {
  MediaFields media;
  int status = 0;
  double rate = 1.0;
  std::int64_t position_us = 0;  // at position_sampled
  Clock::time_point position_sampled{};

  // Where the player is now: the sample, advanced by Rate while playing, kept within [0, length].
  std::int64_t position_at(Clock::time_point now) const;
  // Takes a new sample.
  void set_position(std::int64_t position_us, Clock::time_point now);
};

struct PropertyChanges {
  bool media = false;     // Metadata changed
  bool playback = false;  // PlaybackStatus changed
  bool timeline = false;  // Rate or mpris:length changed
  bool position = false;  // Position was given
};

// Reads a{sv} of the Player interface into the state. Unknown properties are ignored; a value of the wrong type
// leaves that property as it was (for Metadata: the entry reads as absent).
PropertyChanges apply_player_properties(PlayerState& state, DBusMessageIter* dictionary, Clock::time_point now);

// Reads Metadata's a{sv}.
MediaFields read_metadata(DBusMessageIter* dictionary);

}  // namespace velmora::mpris
