'use strict';

const { describe, it, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { sim, loadAddon, freshWorld, playingSession } = require('../support/world');
const { recordAll, waitForCalls, settle, destroyAndCheck } = require('../support/monitor');

const { Velmora } = loadAddon();

describe('sessions appearing and ending', () => {
  let monitor;
  let seen;
  beforeEach(() => {
    freshWorld();
    monitor = new Velmora();
    seen = recordAll(monitor);
  });
  afterEach(() => destroyAndCheck(monitor));

  const ids = (recorder) => recorder.payloads().map((p) => (typeof p === 'string' ? p : p.sourceAppId));

  it('reports each session present at initialize once, in list order, and no current session', async () => {
    for (const id of ['b.app', 'a.app', 'c.app']) sim.addSession(playingSession(id));
    monitor.initialize();
    await waitForCalls(seen.onSessionAdded, 3);
    assert.deepEqual(ids(seen.onSessionAdded), ['b.app', 'a.app', 'c.app']);
    assert.equal(seen.onCurrentSessionChanged.calls.length, 0);
    assert.equal(seen.onSessionRemoved.calls.length, 0);
  });

  it('reports a session that starts later with its full session object', async () => {
    monitor.initialize();
    sim.addSession(playingSession('later.app', { media: { title: 'Later Song', thumbnail: Buffer.from('art') } }));
    sim.raise({ event: 'SessionsChanged' });
    await waitForCalls(seen.onSessionAdded, 1);
    const [session] = seen.onSessionAdded.payloads();
    assert.equal(session.media.title, 'Later Song');
    assert.equal(session.media.thumbnail.toString(), 'art');
  });

  it('reports a session that ends with its id, once', async () => {
    const key = sim.addSession(playingSession('ending.app'));
    monitor.initialize();
    sim.removeSession(key);
    sim.raiseNow({ event: 'SessionsChanged' });
    sim.raiseNow({ event: 'SessionsChanged' });
    await waitForCalls(seen.onSessionRemoved, 1);
    assert.deepEqual(seen.onSessionRemoved.calls.map((c) => c.args), [[null, 'ending.app']]);
  });

  it('an event that changes nothing calls nothing', async () => {
    sim.addSession(playingSession('same.app'));
    monitor.initialize();
    await waitForCalls(seen.onSessionAdded, 1);
    sim.raiseNow({ event: 'SessionsChanged' });
    await settle();
    assert.equal(seen.onSessionAdded.calls.length, 1);
    assert.equal(seen.onSessionRemoved.calls.length, 0);
  });

  it('one event that adds B and removes A reports the addition first', async () => {
    const a = sim.addSession(playingSession('A'));
    const order = [];
    monitor.onSessionAdded((e, s) => order.push(`added ${s.sourceAppId}`));
    monitor.onSessionRemoved((e, id) => order.push(`removed ${id}`));
    monitor.initialize();
    await waitForCalls(seen.onSessionAdded, 1);
    order.length = 0;
    sim.removeSession(a);
    const b = sim.addSession(playingSession('B'));
    // B's snapshot takes a while and the event comes from a thread of its own, so the main thread is free to
    // deliver a removal queued before the addition was: the order seen is then the order queued.
    sim.setAsync({ operation: 'Session.TryGetMediaPropertiesAsync', session: b, mode: 'delayed', delayMs: 100 });
    sim.raise({ event: 'SessionsChanged' });
    await waitForCalls(seen.onSessionRemoved, 1);
    await waitForCalls(seen.onSessionAdded, 2);
    assert.deepEqual(order, ['added B', 'removed A']);
  });

  it('of two sessions with one id only the first is registered, and the id is not removed while either is listed', async () => {
    const first = sim.addSession(playingSession('dup', { media: { title: 'first' } }));
    const second = sim.addSession(playingSession('dup', { media: { title: 'second' } }));
    monitor.initialize();
    await waitForCalls(seen.onSessionAdded, 1);
    assert.equal(seen.onSessionAdded.payloads()[0].media.title, 'first');
    sim.raiseNow({ event: 'MediaPropertiesChanged', session: second });
    sim.removeSession(first);
    sim.raiseNow({ event: 'SessionsChanged' });
    await settle();
    assert.equal(seen.onMediaPropertiesChanged.calls.length, 0);
    assert.equal(seen.onSessionRemoved.calls.length, 0);
    assert.equal(seen.onSessionAdded.calls.length, 1);
  });

  it('ids differing only in case are different sessions', async () => {
    sim.addSession(playingSession('Player'));
    sim.addSession(playingSession('player'));
    monitor.initialize();
    await waitForCalls(seen.onSessionAdded, 2);
    assert.deepEqual(ids(seen.onSessionAdded), ['Player', 'player']);
  });

  it('a removed session is unregistered, so its later changes are not reported', async () => {
    const key = sim.addSession(playingSession('gone.app'));
    monitor.initialize();
    sim.setSessionOrder([]);  // no longer listed, but its object lives on in Windows
    sim.raiseNow({ event: 'SessionsChanged' });
    await waitForCalls(seen.onSessionRemoved, 1);
    assert.equal(sim.counter('handlers.MediaPropertiesChanged'), 0);
    sim.raiseNow({ event: 'MediaPropertiesChanged', session: key });
    await settle();
    assert.equal(seen.onMediaPropertiesChanged.calls.length, 0);
  });

  describe('when the manager cannot tell', () => {
    const cases = [
      { name: 'GetSessions fails', fault: { operation: 'Manager.GetSessions', callIndex: 1 } },
      { name: 'GetSessions gives null', fault: { operation: 'Manager.GetSessions', callIndex: 1, returnNull: true } },
      { name: 'Size fails', fault: { operation: 'SessionList.get_Size', callIndex: 1 } },
    ];
    for (const { name, fault } of cases) {
      it(`${name}: the event is ignored, nothing added or removed`, async () => {
        const key = sim.addSession(playingSession('kept.app'));
        monitor.initialize();  // the first GetSessions and Size (call 0) succeed
        await waitForCalls(seen.onSessionAdded, 1);
        sim.removeSession(key);
        sim.addSession(playingSession('new.app'));
        sim.fail({ code: 0x80004005, ...fault });
        sim.raiseNow({ event: 'SessionsChanged' });
        await settle();
        assert.equal(seen.onSessionAdded.calls.length, 1);
        assert.equal(seen.onSessionRemoved.calls.length, 0);
      });
    }

    it('a session whose id cannot be read is reported removed', async () => {
      const key = sim.addSession(playingSession('unreadable.app'));
      monitor.initialize();
      await waitForCalls(seen.onSessionAdded, 1);
      sim.fail({ operation: 'Session.get_SourceAppUserModelId', session: key });
      sim.raiseNow({ event: 'SessionsChanged' });
      await waitForCalls(seen.onSessionRemoved, 1);
      assert.deepEqual(seen.onSessionRemoved.payloads(), ['unreadable.app']);
    });

    it('a session whose snapshot fails is registered without a report, and its changes still arrive', async () => {
      const key = sim.addSession(playingSession('silent.app'));
      sim.fail({ operation: 'Session.GetTimelineProperties', session: key, callIndex: 0 });
      monitor.initialize();
      sim.raiseNow({ event: 'PlaybackInfoChanged', session: key });
      await waitForCalls(seen.onPlaybackInfoChanged, 1);
      assert.equal(seen.onSessionAdded.calls.length, 0);
    });
  });

  describe('current session', () => {
    it('reports the id of the new current session on every event, even when it is the same', async () => {
      const key = sim.addSession(playingSession('current.app'));
      monitor.initialize();
      sim.setCurrentSession(key);
      sim.raiseNow({ event: 'CurrentSessionChanged' });
      sim.raiseNow({ event: 'CurrentSessionChanged' });
      await waitForCalls(seen.onCurrentSessionChanged, 2);
      assert.deepEqual(seen.onCurrentSessionChanged.calls.map((c) => c.args), [[null, 'current.app'], [null, 'current.app']]);
    });

    const silent = [
      { name: 'there is no current session', script: () => sim.setCurrentSession(null) },
      { name: 'GetCurrentSession fails', script: (key) => { sim.setCurrentSession(key); sim.fail({ operation: 'Manager.GetCurrentSession' }); } },
      { name: 'its id cannot be read', script: (key) => { sim.setCurrentSession(key); sim.fail({ operation: 'Session.get_SourceAppUserModelId', session: key }); } },
    ];
    for (const { name, script } of silent) {
      it(`reports nothing when ${name}`, async () => {
        const key = sim.addSession(playingSession('current.app'));
        monitor.initialize();
        script(key);
        sim.raiseNow({ event: 'CurrentSessionChanged' });
        await settle();
        assert.equal(seen.onCurrentSessionChanged.calls.length, 0);
      });
    }
  });
});
