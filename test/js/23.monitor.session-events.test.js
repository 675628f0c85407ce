'use strict';

const { describe, it, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { sim, loadAddon, freshWorld, playingSession, patternBytes } =
  require('../support/world');
const { recorder, recordAll, waitForCalls, settle, destroyAndCheck } = require('../support/monitor');

const { Velmora } = loadAddon();

describe('changes of a session', () => {
  let monitor;
  beforeEach(() => {
    freshWorld();
    monitor = new Velmora();
  });
  afterEach(() => destroyAndCheck(monitor));

  it('report what the session holds when the handler runs, labelled with the id read at registration', async () => {
    const seen = recordAll(monitor);
    const key = sim.addSession(playingSession('player.app'));
    monitor.initialize();
    sim.updateSession(key, playingSession('renamed.app', {
      media: { title: 'Next Song', genres: ['Jazz', 'Soul'] }, playback: { status: 5, type: 2 },
      timeline: { position: 30000000, endTime: 1800000000 },
    }));
    for (const event of ['MediaPropertiesChanged', 'PlaybackInfoChanged', 'TimelinePropertiesChanged']) {
      sim.raiseNow({ event, session: key });
    }
    await waitForCalls(seen.onTimelinePropertiesChanged, 1);
    await waitForCalls(seen.onMediaPropertiesChanged, 1);
    await waitForCalls(seen.onPlaybackInfoChanged, 1);
    const [media] = seen.onMediaPropertiesChanged.payloads();
    assert.equal(media.sourceAppId, 'player.app');
    assert.equal(media.mediaProps.title, 'Next Song');
    assert.deepEqual(media.mediaProps.genres, ['Jazz', 'Soul']);
    assert.deepEqual(seen.onPlaybackInfoChanged.payloads(),
      [{ sourceAppId: 'player.app', playbackInfo: { playbackStatus: 5, playbackType: 2 } }]);
    assert.deepEqual(seen.onTimelinePropertiesChanged.payloads(),
      [{ sourceAppId: 'player.app', timelineProps: { position: 3, duration: 180 } }]);
  });

  it('reach the callbacks registered before the session was registered, not later ones', async () => {
    const early = recorder();
    monitor.onPlaybackInfoChanged(early);
    const present = sim.addSession(playingSession('present.app'));
    monitor.initialize();
    const late = recorder();
    monitor.onPlaybackInfoChanged(late);
    const later = sim.addSession(playingSession('later.app'));
    sim.raiseNow({ event: 'SessionsChanged' });
    sim.raiseNow({ event: 'PlaybackInfoChanged', session: present });
    sim.raiseNow({ event: 'PlaybackInfoChanged', session: later });
    await waitForCalls(early, 2);
    await waitForCalls(late, 1);
    assert.deepEqual(early.payloads().map((p) => p.sourceAppId), ['present.app', 'later.app']);
    assert.deepEqual(late.payloads().map((p) => p.sourceAppId), ['later.app']);
  });

  it('two callbacks receive equal content, and their thumbnails show the same bytes', async () => {
    const first = recorder();
    const second = recorder();
    monitor.onMediaPropertiesChanged(first);
    monitor.onMediaPropertiesChanged(second);
    const key = sim.addSession(playingSession('art.app', { media: { thumbnail: patternBytes(5000) } }));
    monitor.initialize();
    sim.raiseNow({ event: 'MediaPropertiesChanged', session: key });
    await waitForCalls(second, 1);
    const [a] = first.payloads();
    const [b] = second.payloads();
    assert.notEqual(a, b);
    assert.deepEqual(a, b);
    assert.ok(a.mediaProps.thumbnail.equals(patternBytes(5000)));
    assert.equal(sim.counter('calls.StreamReference.OpenReadAsync'), 2);  // once at registration, once for the event
  });

  const unreadable = [
    { event: 'TimelinePropertiesChanged', fault: 'TimelineProperties.get_Position', callback: 'onTimelinePropertiesChanged' },
    { event: 'PlaybackInfoChanged', fault: 'PlaybackInfo.get_PlaybackStatus', callback: 'onPlaybackInfoChanged' },
    { event: 'MediaPropertiesChanged', fault: 'Session.TryGetMediaPropertiesAsync', callback: 'onMediaPropertiesChanged' },
    { event: 'MediaPropertiesChanged', fault: 'MediaProperties.get_Artist', callback: 'onMediaPropertiesChanged' },
  ];
  for (const { event, fault, callback } of unreadable) {
    it(`a ${event} whose read fails (${fault}) calls nothing`, async () => {
      const seen = recordAll(monitor);
      const key = sim.addSession(playingSession('flaky.app'));
      monitor.initialize();
      await waitForCalls(seen.onSessionAdded, 1);
      sim.fail({ operation: fault, session: key });
      sim.raiseNow({ event, session: key });
      await settle();
      assert.equal(seen[callback].calls.length, 0);
    });
  }

  it('a session whose media registration failed still reports playback and timeline changes', async () => {
    const seen = recordAll(monitor);
    const key = sim.addSession(playingSession('partial.app'));
    sim.fail({ operation: 'Session.add_MediaPropertiesChanged', session: key });
    monitor.initialize();
    for (const event of ['MediaPropertiesChanged', 'PlaybackInfoChanged', 'TimelinePropertiesChanged']) {
      sim.raiseNow({ event, session: key });
    }
    await waitForCalls(seen.onPlaybackInfoChanged, 1);
    await waitForCalls(seen.onTimelinePropertiesChanged, 1);
    assert.equal(seen.onMediaPropertiesChanged.calls.length, 0);
    assert.equal(seen.onSessionAdded.calls.length, 1);
  });

  it('a burst of events gives one call per event and callback, from several threads', async () => {
    const a = recorder();
    const b = recorder();
    monitor.onTimelinePropertiesChanged(a);
    monitor.onTimelinePropertiesChanged(b);
    const key = sim.addSession(playingSession('burst.app'));
    monitor.initialize();
    sim.raise({ event: 'TimelinePropertiesChanged', session: key, threads: 4, perThread: 50 });
    sim.waitForRaises();
    await waitForCalls(a, 200);
    await waitForCalls(b, 200);
    for (const payload of [...a.payloads(), ...b.payloads()]) {
      assert.deepEqual(payload, { sourceAppId: 'burst.app', timelineProps: { position: 1.5, duration: 200 } });
    }
  });
});
