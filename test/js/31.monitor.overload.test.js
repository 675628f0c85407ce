'use strict';

// A main thread too busy to take its deliveries: past 10,000 payloads waiting for one callback, a session's
// newer timeline or playback payload replaces the one of that session still waiting, so the queue stops
// growing and the newest state still arrives. Below that mark, and for every other kind, each event is
// delivered. The main thread is kept busy by waiting for the raising threads (sim.waitForRaises blocks it).
const { describe, it, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { sim, loadAddon, freshWorld, playingSession } = require('../support/world');
const { recorder, destroyAndCheck } = require('../support/monitor');
const { waitFor } = require('../support/wait_for');

const { Velmora } = loadAddon();
const kHighWaterMark = 10000;

describe('a callback whose main thread is busy', () => {
  let monitor;
  beforeEach(() => {
    freshWorld();
    monitor = new Velmora();
  });
  afterEach(() => destroyAndCheck(monitor));

  it('keeps at most the mark and one payload per session of timeline changes, the newest last', async () => {
    const first = sim.addSession(playingSession('first.app', { timeline: { position: 10000000 } }));
    const second = sim.addSession(playingSession('second.app', { timeline: { position: 20000000 } }));
    const timeline = recorder();
    monitor.onTimelinePropertiesChanged(timeline);
    monitor.initialize();

    sim.raise({ event: 'TimelinePropertiesChanged', session: first, threads: 2, perThread: 6000 });
    sim.raise({ event: 'TimelinePropertiesChanged', session: second, threads: 1, perThread: 3000 });
    sim.waitForRaises();
    sim.updateSession(first, playingSession('first.app', { timeline: { position: 30000000 } }));
    sim.raiseNow({ event: 'TimelinePropertiesChanged', session: first });

    await waitFor(() => timeline.calls.length >= kHighWaterMark + 1, 20000, 'the queued payloads');
    sim.raiseNow({ event: 'TimelinePropertiesChanged', session: second });  // a marker: below the mark again
    await waitFor(() => timeline.payloads().at(-1).sourceAppId === 'second.app' &&
      timeline.calls.length > kHighWaterMark + 1, 20000, 'the marker');
    const payloads = timeline.payloads().slice(0, -1);
    assert.ok(payloads.length <= kHighWaterMark + 2, `${payloads.length} payloads delivered of 15,001 raised`);
    const newest = (id) => payloads.filter((payload) => payload.sourceAppId === id).at(-1);
    assert.deepEqual(newest('first.app').timelineProps, { position: 3, duration: 200 });
    assert.deepEqual(newest('second.app').timelineProps, { position: 2, duration: 200 });
  });

  it('delivers every playback change below the mark, and every media change even above it', async () => {
    const key = sim.addSession(playingSession('busy.app'));
    const playback = recorder();
    const media = recorder();
    monitor.onPlaybackInfoChanged(playback);
    monitor.onMediaPropertiesChanged(media);
    monitor.initialize();

    sim.raise({ event: 'PlaybackInfoChanged', session: key, threads: 2, perThread: 2500 });
    sim.raise({ event: 'MediaPropertiesChanged', session: key, threads: 3, perThread: 3500 });
    sim.waitForRaises();
    await waitFor(() => playback.calls.length >= 5000 && media.calls.length >= 10500, 30000, 'every payload');
    await new Promise((resolve) => setTimeout(resolve, 20));
    assert.equal(playback.calls.length, 5000);
    assert.equal(media.calls.length, 10500);
  });
});
