'use strict';

// The fixture of the JavaScript tests: the simulated world, scripted afresh for each test, and the check that
// the system left nothing of the platform alive or released twice.
const assert = require('node:assert/strict');
const { loadAddon, loadSimulator, loadFaults, hasFaultShim } = require('./addon');

const sim = loadSimulator();
const faults = hasFaultShim ? loadFaults() : null;

// Every test starts from an empty world in a process that has joined the multithreaded apartment.
function freshWorld() {
  if (faults) faults.disarm();
  sim.reset();
  sim.setMtaJoined(true);
  return sim;
}

// Asserts that every platform object, string and event obtained was released exactly once. The reset takes
// away what the world itself holds; what is still alive after it was left by the system.
function assertNothingLeftAlive() {
  sim.waitForRaises();
  assert.equal(sim.counter('overReleases'), 0, 'released once too often');
  assert.equal(sim.counter('delegates.withoutFreeThreadedMarshaler'), 0,
    'a delegate handed to the platform does not aggregate the free-threaded marshaler');
  sim.reset();
  const live = {
    objects: sim.counter('live.objects'), strings: sim.counter('live.strings'), events: sim.counter('live.events'),
  };
  assert.deepEqual(live, { objects: 0, strings: 0, events: 0 });
}

// A session that plays a song, with every field set; `overrides` replaces whole sections or fields.
function playingSession(sourceAppId, overrides = {}) {
  return {
    sourceAppId,
    ...overrides,
    media: {
      title: 'Song',
      artist: 'Artist',
      albumTitle: 'Album',
      albumArtist: 'Album Artist',
      genres: ['Pop'],
      albumTrackCount: 12,
      trackNumber: 3,
      ...overrides.media,
    },
    playback: { status: 4, type: 1, ...overrides.playback },
    timeline: { startTime: 0, position: 15000000, endTime: 2000000000, ...overrides.timeline },
  };
}

// Bytes that differ from their neighbours, so that an offset or a truncation shows.
function patternBytes(length) {
  const bytes = Buffer.alloc(length);
  for (let i = 0; i < length; i++) bytes[i] = (i * 7 + Math.floor(i / 251)) & 0xff;
  return bytes;
}

// A full garbage collection, without needing --expose-gc on the command line.
const gc = (() => {
  require('node:v8').setFlagsFromString('--expose-gc');
  return require('node:vm').runInNewContext('gc');
})();

async function collectGarbage() {
  for (let i = 0; i < 3; i++) {
    gc();
    await new Promise((resolve) => setImmediate(resolve));
  }
}

module.exports = {
  sim, faults, loadAddon, freshWorld, assertNothingLeftAlive, playingSession, patternBytes, collectGarbage,
};
