'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { sim, faults, loadAddon, freshWorld, assertNothingLeftAlive, playingSession } = require('../support/world');
const { settle, waitForNoCallbackHandles } = require('../support/monitor');

const { Velmora } = loadAddon();

const SESSION_KEYS = ['sourceAppId', 'media', 'playback', 'timeline', 'lastUpdatedTime'];

// Checks the shape of every payload a callback of `event` can receive.
function checkPayload(event, error, payload) {
  assert.equal(error, null);
  switch (event) {
    case 'onSessionAdded': assert.deepEqual(Object.keys(payload), SESSION_KEYS); break;
    case 'onSessionRemoved':
    case 'onCurrentSessionChanged': assert.equal(typeof payload, 'string'); break;
    case 'onMediaPropertiesChanged': assert.deepEqual(Object.keys(payload), ['sourceAppId', 'mediaProps']); break;
    case 'onPlaybackInfoChanged': assert.deepEqual(Object.keys(payload), ['sourceAppId', 'playbackInfo']); break;
    case 'onTimelinePropertiesChanged': assert.deepEqual(Object.keys(payload), ['sourceAppId', 'timelineProps']); break;
    default: assert.fail(event);
  }
}

describe('many threads at once', () => {
  it('events from every kind on several threads while the main thread registers, destroys and re-initializes', async () => {
    freshWorld();
    for (const op of ['Session.TryGetMediaPropertiesAsync', 'StreamReference.OpenReadAsync', 'InputStream.ReadAsync']) {
      sim.setAsync({ operation: op, mode: 'delayed', delayMs: 1 });
    }
    const keys = [];
    for (let i = 0; i < 6; i++) {
      keys.push(sim.addSession(playingSession(`app${i}`, { media: { thumbnail: Buffer.alloc(64, i) } })));
    }
    sim.setCurrentSession(keys[0]);
    const monitor = new Velmora();
    const delivered = { count: 0 };
    const register = () => {
      for (const event of ['onSessionAdded', 'onSessionRemoved', 'onCurrentSessionChanged',
        'onMediaPropertiesChanged', 'onPlaybackInfoChanged', 'onTimelinePropertiesChanged']) {
        monitor[event]((error, payload) => {
          checkPayload(event, error, payload);
          delivered.count += 1;
        });
      }
    };
    register();
    monitor.initialize();

    const deadline = Date.now() + 3000;
    let round = 0;
    while (Date.now() < deadline) {
      round += 1;
      for (const event of ['MediaPropertiesChanged', 'PlaybackInfoChanged', 'TimelinePropertiesChanged']) {
        sim.raise({ event, threads: 2, perThread: 5 });
      }
      sim.raise({ event: 'CurrentSessionChanged', threads: 2, perThread: 5 });
      sim.raise({ event: 'SessionsChanged', threads: 2, perThread: 3 });
      // Sessions come and go while the events run.
      const moving = keys[1 + (round % 5)];
      sim.setSessionOrder(keys.filter((k) => k !== moving));
      register();
      if (round % 4 === 0) {
        monitor.destroy();
        register();
        monitor.initialize();
      }
      await new Promise((resolve) => setImmediate(resolve));
      if (round % 8 === 0) sim.waitForRaises();
    }
    sim.waitForRaises();
    monitor.destroy();
    await settle(100);
    assert.ok(delivered.count > 0, 'nothing was delivered');
    assertNothingLeftAlive();
    if (faults) await waitForNoCallbackHandles(faults);  // the handles are counted by the Linux fault shim
  });
});
