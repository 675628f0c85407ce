'use strict';

// Shape checks of everything the addon hands to JavaScript: each throws an AssertionError naming what is wrong.
const assert = require('node:assert/strict');

const kSessionKeys = ['sourceAppId', 'media', 'playback', 'timeline', 'lastUpdatedTime'];
const kMediaKeys = ['title', 'artist', 'albumTitle', 'albumArtist', 'genres', 'albumTrackCount', 'trackNumber'];

const isUint32 = (value) => Number.isInteger(value) && value >= 0 && value <= 0xffffffff;

function checkMedia(media) {
  const keys = Object.keys(media);
  assert.deepEqual(keys.slice(0, 7), kMediaKeys, 'media keys');
  assert.ok(keys.length === 7 || (keys.length === 8 && keys[7] === 'thumbnail'), `media keys ${keys}`);
  for (const key of kMediaKeys.slice(0, 4)) assert.equal(typeof media[key], 'string', key);
  assert.ok(Array.isArray(media.genres) && media.genres.every((genre) => typeof genre === 'string'), 'genres');
  assert.ok(isUint32(media.albumTrackCount) && isUint32(media.trackNumber), 'counts');
  if ('thumbnail' in media) {
    assert.ok(Buffer.isBuffer(media.thumbnail) && media.thumbnail.length > 0, 'thumbnail');
    assert.ok(media.thumbnail.length <= 1048576, 'thumbnail length');
  }
}

function checkPlayback(playback) {
  assert.deepEqual(Object.keys(playback), ['playbackStatus', 'playbackType'], 'playback keys');
  assert.ok(playback.playbackStatus < 6 && isUint32(playback.playbackStatus), 'playbackStatus');
  assert.ok(playback.playbackType < 4 && isUint32(playback.playbackType), 'playbackType');
}

function checkTimeline(timeline) {
  assert.deepEqual(Object.keys(timeline), ['position', 'duration'], 'timeline keys');
  assert.ok(Number.isFinite(timeline.position) && Number.isFinite(timeline.duration), 'timeline numbers');
}

function checkSession(session) {
  assert.deepEqual(Object.keys(session), kSessionKeys, 'session keys');
  assert.equal(typeof session.sourceAppId, 'string');
  checkMedia(session.media);
  checkPlayback(session.playback);
  checkTimeline(session.timeline);
  assert.ok(Number.isInteger(session.lastUpdatedTime) && session.lastUpdatedTime > 0, 'lastUpdatedTime');
}

function checkLabelled(payload, key, check) {
  assert.deepEqual(Object.keys(payload), ['sourceAppId', key], `${key} payload keys`);
  assert.equal(typeof payload.sourceAppId, 'string');
  check(payload[key]);
}

// The payload check of each registration method; the callback's first argument must be null.
const payloadChecks = {
  onSessionAdded: checkSession,
  onSessionRemoved: (id) => assert.equal(typeof id, 'string'),
  onCurrentSessionChanged: (id) => assert.equal(typeof id, 'string'),
  onMediaPropertiesChanged: (payload) => checkLabelled(payload, 'mediaProps', checkMedia),
  onPlaybackInfoChanged: (payload) => checkLabelled(payload, 'playbackInfo', checkPlayback),
  onTimelinePropertiesChanged: (payload) => checkLabelled(payload, 'timelineProps', checkTimeline),
};

module.exports = { payloadChecks, checkSession };
