'use strict';

const { describe, it, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { sim, faults, loadAddon, freshWorld, playingSession } = require('../support/world');
const { EVENTS, recorder, recordAll, waitForCalls, settle, destroyAndCheck } = require('../support/monitor');
const { runNodeForJson } = require('../support/child');
const { withoutFaultShim } = require('../support/addon');
const path = require('node:path');

const { Velmora } = loadAddon();

describe('Velmora callbacks', () => {
  let monitor;
  beforeEach(() => {
    freshWorld();
    monitor = new Velmora();
  });
  afterEach(() => destroyAndCheck(monitor));

  it('every registration method returns undefined and takes any number of arguments', () => {
    for (const event of EVENTS) assert.equal(monitor[event](() => {}, 'extra', 1), undefined);
  });

  describe('refuses what is not a function', () => {
    const values = [{ label: 'no argument', args: [] }, { label: '42', args: [42] }, { label: 'an object', args: [{}] },
      { label: 'null', args: [null] }];
    for (const { label, args } of values) {
      it(`${label}: throws, and nothing is registered`, { skip: withoutFaultShim }, async () => {
        const created = faults.threadsafeFunctions().created;
        for (const event of EVENTS) {
          assert.throws(() => monitor[event](...args), (error) => {
            assert.ok(error instanceof Error);
            // Node-API refuses a non-function with napi_invalid_arg.
            assert.equal(error.code, 'InvalidArg');
            assert.equal(error.message, '');
            return true;
          });
        }
        assert.equal(faults.threadsafeFunctions().created, created);
        // A refused registration left no entry behind: the lists hold only what is registered afterwards.
        const added = recorder();
        monitor.onSessionAdded(added);
        sim.addSession(playingSession('later.app'));
        monitor.initialize();
        await waitForCalls(added, 1);
        assert.equal(added.calls.length, 1);
        assert.equal(faults.threadsafeFunctions().created, created + 1);
      });
    }
  });

  it('calls with this undefined, null first and the payload second, after initialize has returned', async () => {
    sim.addSession(playingSession('present.app'));
    const added = recorder();
    monitor.onSessionAdded(added);
    monitor.initialize();
    assert.equal(added.calls.length, 0, 'called from inside initialize');
    await waitForCalls(added, 1);
    const [{ self, args }] = added.calls;
    assert.equal(self, undefined);
    assert.equal(args.length, 2);
    assert.equal(args[0], null);
    assert.deepEqual(Object.keys(args[1]), ['sourceAppId', 'media', 'playback', 'timeline', 'lastUpdatedTime']);
  });

  it('a function registered twice is called twice, in registration order with the other callbacks', async () => {
    sim.addSession(playingSession('present.app'));
    const order = [];
    const twice = () => order.push('twice');
    monitor.onSessionAdded(twice);
    monitor.onSessionAdded(() => order.push('between'));
    monitor.onSessionAdded(twice);
    monitor.initialize();
    await settle(50);
    assert.deepEqual(order, ['twice', 'between', 'twice']);
  });

  it('callbacks registered after initialize are not called for the sessions found by it', async () => {
    sim.addSession(playingSession('present.app'));
    const before = recorder();
    monitor.onSessionAdded(before);
    monitor.initialize();
    const after = recorder();
    monitor.onSessionAdded(after);
    await waitForCalls(before, 1);
    assert.equal(after.calls.length, 0);
    sim.addSession(playingSession('later.app'));
    sim.raiseNow({ event: 'SessionsChanged' });
    await waitForCalls(after, 1);
    assert.equal(after.payloads()[0].sourceAppId, 'later.app');
    assert.equal(before.calls.length, 2);
  });

  it('a callback that throws becomes an uncaught exception and later events still arrive', async () => {
    // In a child process: the test runner treats an uncaught exception of its own process as a failure.
    const script = path.join(__dirname, '..', 'support', 'scripts', 'throwing_callback.js');
    const report = await runNodeForJson(script, { timeoutMs: 10000 });
    assert.deepEqual(report, { calls: 2, uncaught: ['thrown for a.app', 'thrown for a.app'] });
  });

  it('a payload that cannot be converted is delivered as callback(error) alone', { skip: withoutFaultShim }, async () => {
    const removed = recorder();
    const added = recorder();
    monitor.onSessionRemoved(removed);
    monitor.onSessionAdded(added);
    const key = sim.addSession(playingSession('going.app'));
    monitor.initialize();
    await waitForCalls(added, 1);
    sim.removeSession(key);
    faults.arm({ fn: 'napi_create_string_utf8', call: 0, status: 9 });  // the removed id only
    sim.raiseNow({ event: 'SessionsChanged' });
    await waitForCalls(removed, 1);
    faults.disarm();
    const [{ args }] = removed.calls;
    assert.equal(args.length, 1);
    assert.ok(args[0] instanceof Error);
    assert.equal(args[0].code, 'GenericFailure');
  });

  it('payload objects of the change events have exactly two keys, sourceAppId first', async () => {
    sim.addSession(playingSession('shape.app'));
    const recorders = recordAll(monitor);
    monitor.initialize();
    for (const event of ['MediaPropertiesChanged', 'PlaybackInfoChanged', 'TimelinePropertiesChanged']) {
      sim.raiseNow({ event });
    }
    const expected = {
      onMediaPropertiesChanged: 'mediaProps', onPlaybackInfoChanged: 'playbackInfo', onTimelinePropertiesChanged: 'timelineProps',
    };
    for (const [event, key] of Object.entries(expected)) {
      await waitForCalls(recorders[event], 1);
      assert.deepEqual(Object.keys(recorders[event].payloads()[0]), ['sourceAppId', key]);
      assert.equal(recorders[event].payloads()[0].sourceAppId, 'shape.app');
    }
  });
});
