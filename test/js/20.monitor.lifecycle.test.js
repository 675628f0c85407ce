'use strict';

const { describe, it, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { sim, faults, loadAddon, freshWorld, assertNothingLeftAlive, playingSession } = require('../support/world');
const { recorder, waitForCalls, settle, waitForNoCallbackHandles } = require('../support/monitor');
const { runNode } = require('../support/child');
const { withoutFaultShim } = require('../support/addon');
const { systemMessage } = require('../support/system_message');

const { Velmora } = loadAddon();

const DENIED = systemMessage('Access is denied. (0x80070005)');

function assertNothingRegistered() {
  for (const event of ['SessionsChanged', 'CurrentSessionChanged', 'MediaPropertiesChanged',
    'PlaybackInfoChanged', 'TimelinePropertiesChanged']) {
    assert.equal(sim.counter(`handlers.${event}`), 0, `${event} handlers still registered`);
  }
}

describe('Velmora lifecycle', () => {
  beforeEach(() => freshWorld());
  afterEach(async () => {
    await settle();
    assertNothingLeftAlive();
    if (faults) await waitForNoCallbackHandles(faults);  // the handles are counted by the Linux fault shim
  });

  it('ignores constructor arguments', () => {
    const monitor = new Velmora(1, 2);
    assert.ok(monitor instanceof Velmora);
    assert.equal(monitor.destroy(), undefined);
  });

  it('destroy before initialize returns undefined and drops the callbacks registered so far', async () => {
    sim.addSession(playingSession('present.app'));
    const monitor = new Velmora();
    const added = recorder();
    monitor.onSessionAdded(added);
    assert.equal(monitor.destroy(), undefined);
    monitor.initialize();
    await settle();
    assert.equal(added.calls.length, 0);
    monitor.destroy();
  });

  it('destroy twice is harmless and unregisters everything once', () => {
    sim.addSession(playingSession('present.app'));
    const monitor = new Velmora();
    monitor.initialize();
    assert.equal(sim.counter('handlers.SessionsChanged'), 1);
    assert.equal(sim.counter('handlers.MediaPropertiesChanged'), 1);
    assert.equal(monitor.destroy(), undefined);
    assert.equal(monitor.destroy(), undefined);
    assertNothingRegistered();
    assert.equal(sim.counter('calls.Manager.remove_SessionsChanged'), 1);
    assert.equal(sim.counter('calls.Session.remove_MediaPropertiesChanged'), 1);
  });

  it('destroy drops what is still queued: no callback runs once it has returned', { skip: withoutFaultShim }, async () => {
    const key = sim.addSession(playingSession('busy.app'));
    const monitor = new Velmora();
    const added = recorder();
    const timeline = recorder();
    const media = recorder();
    monitor.onSessionAdded(added);
    monitor.onTimelinePropertiesChanged(timeline);
    monitor.onMediaPropertiesChanged(media);
    monitor.initialize();
    // The main thread stays busy here until every event has been queued behind the session-added report.
    sim.raise({ event: 'TimelinePropertiesChanged', session: key, threads: 2, perThread: 50 });
    sim.raise({ event: 'MediaPropertiesChanged', session: key, threads: 1, perThread: 10 });
    sim.waitForRaises();
    assert.equal(sim.counter('invocations.TimelinePropertiesChanged'), 100);
    monitor.destroy();
    // Every queued payload has passed through the delivery once the callbacks' thread-safe functions are gone.
    await waitForNoCallbackHandles(faults);
    assert.deepEqual([added.calls.length, timeline.calls.length, media.calls.length], [0, 0, 0]);
  });

  it('callbacks registered after destroy are delivered to as usual', async () => {
    const monitor = new Velmora();
    monitor.onSessionAdded(recorder());
    monitor.destroy();
    const added = recorder();
    monitor.onSessionAdded(added);
    sim.addSession(playingSession('later.app'));
    monitor.initialize();
    await waitForCalls(added, 1);
    monitor.destroy();
  });

  it('initializes again after destroy and reports the present sessions to new callbacks', async () => {
    sim.addSession(playingSession('present.app'));
    const monitor = new Velmora();
    const first = recorder();
    monitor.onSessionAdded(first);
    monitor.initialize();
    await waitForCalls(first, 1);
    monitor.destroy();
    const second = recorder();
    monitor.onSessionAdded(second);
    monitor.initialize();
    await waitForCalls(second, 1);
    assert.equal(first.calls.length, 1);
    assert.equal(second.payloads()[0].sourceAppId, 'present.app');
    monitor.destroy();
  });

  it('a second initialize without destroy leaves no registration destroy cannot reach', async () => {
    sim.addSession(playingSession('present.app'));
    const monitor = new Velmora();
    const added = recorder();
    monitor.onSessionAdded(added);
    monitor.initialize();
    monitor.initialize();
    assert.equal(sim.counter('handlers.SessionsChanged'), 1);
    assert.equal(sim.counter('handlers.CurrentSessionChanged'), 1);
    assert.equal(sim.counter('handlers.MediaPropertiesChanged'), 1);
    await waitForCalls(added, 1);
    monitor.destroy();
    assertNothingRegistered();
  });

  it('a failing manager makes initialize throw and changes nothing; destroy still works', () => {
    sim.fail({ operation: 'ManagerStatics.RequestAsync', code: 0x80070005 });
    const monitor = new Velmora();
    assert.throws(() => monitor.initialize(), { code: 'GenericFailure', message: DENIED });
    assert.equal(sim.counter('calls.Manager.add_SessionsChanged'), 0);
    assert.equal(monitor.destroy(), undefined);
  });

  it('a failing SessionsChanged registration is thrown and registers nothing more', () => {
    sim.fail({ operation: 'Manager.add_SessionsChanged', code: 0x80070005 });
    const monitor = new Velmora();
    assert.throws(() => monitor.initialize(), { code: 'GenericFailure', message: DENIED });
    assert.equal(sim.counter('calls.Manager.add_CurrentSessionChanged'), 0);
    monitor.destroy();
    assertNothingRegistered();
  });

  it('a failing CurrentSessionChanged registration is thrown and destroy still removes SessionsChanged', () => {
    sim.fail({ operation: 'Manager.add_CurrentSessionChanged', code: 0x80004005 });
    const monitor = new Velmora();
    assert.throws(() => monitor.initialize(),
      { code: 'GenericFailure', message: systemMessage('Unspecified error (0x80004005)') });
    assert.equal(sim.counter('handlers.SessionsChanged'), 1);
    monitor.destroy();
    assertNothingRegistered();
  });

  it('failures of remove_ calls in destroy are dropped', () => {
    sim.addSession(playingSession('present.app'));
    for (const operation of ['Manager.remove_SessionsChanged', 'Manager.remove_CurrentSessionChanged',
      'Session.remove_MediaPropertiesChanged', 'Session.remove_PlaybackInfoChanged', 'Session.remove_TimelinePropertiesChanged']) {
      sim.fail({ operation, code: 0x80004005 });
    }
    const monitor = new Velmora();
    monitor.initialize();
    assert.equal(monitor.destroy(), undefined);
    assert.equal(sim.counter('calls.Session.remove_TimelinePropertiesChanged'), 1);
    sim.reset();  // releases what the failed removals left registered
  });

  describe('receivers', () => {
    const methods = ['destroy', 'initialize', 'onCurrentSessionChanged', 'onMediaPropertiesChanged',
      'onPlaybackInfoChanged', 'onSessionAdded', 'onSessionRemoved', 'onTimelinePropertiesChanged'];
    const foreign = [
      { name: 'a plain object', make: () => ({}) },
      { name: 'an object of another addon', make: () => faults.wrapForeign({}), skip: withoutFaultShim },
      { name: 'an object made from the prototype', make: () => Object.create(Velmora.prototype) },
    ];
    for (const { name, make, skip = false } of foreign) {
      it(`every method refuses ${name} with InvalidArg`, { skip }, () => {
        for (const method of methods) {
          assert.throws(() => Velmora.prototype[method].call(make(), () => {}), {
            code: 'InvalidArg',
            message: 'Failed to unwrap exclusive reference of `Velmora` type from napi value',
          }, method);
        }
        assert.equal(sim.counter('calls.ManagerStatics.RequestAsync'), 0);
      });
    }

    // An instance whose native object cannot be found or is not ours: unwrapping fails, or its type tag does.
    const unwrapFailures = [
      { name: 'the unwrap fails', fn: 'napi_unwrap', status: 1, code: 'InvalidArg' },
      { name: 'the unwrap fails with another status', fn: 'napi_unwrap', status: 2, code: 'ObjectExpected' },
      { name: 'the type tag cannot be checked', fn: 'napi_check_object_type_tag', status: 9, code: 'InvalidArg' },
    ];
    for (const { name, fn, status, code } of unwrapFailures) {
      it(`every method throws ${code} when ${name}`, { skip: withoutFaultShim }, () => {
        const monitor = new Velmora();
        for (const method of methods) {
          faults.arm({ fn, call: 0, status });
          assert.throws(() => monitor[method](() => {}), {
            code,
            message: 'Failed to unwrap exclusive reference of `Velmora` type from napi value',
          }, method);
          faults.disarm();
        }
        assert.equal(sim.counter('calls.ManagerStatics.RequestAsync'), 0);
        monitor.destroy();
      });
    }

    it('a constructor whose wrap fails throws and attaches nothing', { skip: withoutFaultShim }, () => {
      faults.arm({ fn: 'napi_wrap', call: 0, status: 9 });
      assert.throws(() => new Velmora(), { code: 'GenericFailure', message: 'Failed to initialize class `constructor`' });
    });
  });
});

describe('Velmora and the life of the process', () => {
  const script = path.join(__dirname, '..', 'support', 'scripts', 'monitor_keeps_process.js');
  const cases = [
    { mode: 'registered', exits: false },
    { mode: 'destroyed', exits: true },
    { mode: 'collected', exits: false },
    { mode: 'none', exits: true },
  ];
  for (const { mode, exits } of cases) {
    it(`a process whose monitor is ${mode} ${exits ? 'exits by itself' : 'stays alive'}`, async () => {
      // Staying alive is seen as outliving a few seconds; exiting may take as long as the run is slow.
      const result = await runNode(script, { args: [mode], timeoutMs: exits ? 20000 : 3000 });
      assert.equal(result.timedOut, !exits, result.stderr);
      if (exits) assert.equal(result.code, 0, result.stderr);
      if (mode === 'collected') assert.match(result.stdout, /added collected\.app/);
    });
  }
});
