'use strict';

// One sequence of the stress run: a random world, then random world changes, injected failures, events raised
// from several threads and JavaScript calls (queries, registrations, initialize, destroy, garbage collection,
// Workers created and terminated), then the checks of what must hold whatever happened:
// - every payload and query result is well-formed (checked as it arrives);
// - once the failures are spent, queries give the world exactly, the monitor's registry is the world's set of
//   sessions (each reports its newest state to callbacks registered before it), and a new monitor reports every
//   session once, with its newest state;
// - after destroy() and a reset of the world, nothing of the platform and no callback handle is left alive.
// A crash or a hang ends the process; every wait is bounded.
const assert = require('node:assert/strict');
const path = require('node:path');
const { Worker } = require('node:worker_threads');
const { sim, faults, loadAddon, freshWorld, collectGarbage, assertNothingLeftAlive } = require('../world');
const { waitFor } = require('../wait_for');
const { generator } = require('./random');
const { WorldModel } = require('./world_model');
const { payloadChecks, checkSession } = require('./payload_checks');

const { Velmora, getSessions, getCurrentSession, getSessionById } = loadAddon();

const EVENTS = Object.keys(payloadChecks);
const PER_SESSION = { onMediaPropertiesChanged: 'mediaProps', onPlaybackInfoChanged: 'playbackInfo',
  onTimelinePropertiesChanged: 'timelineProps' };
const RAISED = ['SessionsChanged', 'CurrentSessionChanged', 'MediaPropertiesChanged', 'PlaybackInfoChanged',
  'TimelinePropertiesChanged'];
// Failures are injected into reads only, and fire once each: registrations that fail, or sessions skipped while
// listing, would leave a registry that no later event mends, which is what the system is meant to do.
const FAULTED = ['Manager.GetSessions', 'Manager.GetCurrentSession', 'SessionList.get_Size',
  'Session.TryGetMediaPropertiesAsync', 'Session.GetPlaybackInfo', 'Session.GetTimelineProperties',
  'MediaProperties.get_Title', 'MediaProperties.get_Genres', 'MediaProperties.get_Thumbnail', 'GenreList.GetAt',
  'PlaybackInfo.get_PlaybackStatus', 'PlaybackInfo.get_PlaybackType', 'TimelineProperties.get_Position',
  'StreamReference.OpenReadAsync', 'InputStream.ReadAsync', 'ManagerStatics.RequestAsync', 'Buffer.get_Length'];
const SCRIPTED = ['ManagerStatics.RequestAsync', 'Session.TryGetMediaPropertiesAsync', 'StreamReference.OpenReadAsync',
  'InputStream.ReadAsync'];
const workerScript = path.join(__dirname, 'worker.js');

const turn = () => new Promise((resolve) => setImmediate(resolve));

// Resolves once `count()` has stayed the same for a few 2 ms turns: the queues feeding it have drained.
async function quiet(count) {
  let last = -1;
  for (let still = 0; still < 4;) {
    await new Promise((resolve) => setTimeout(resolve, 2));
    const now = count();
    still = now === last ? still + 1 : 0;
    last = now;
  }
}

// A monitor with one checking recorder per event, registered before anything else, so that every session it
// registers carries them; the newest payload per session and kind is kept.
class CheckedMonitor {
  constructor(problems) {
    this.problems = problems;
    this.monitor = new Velmora();
    this.initialized = false;
    this.everInitialized = false;
    this.calls = 0;
    this.added = [];
    this.latest = new Map();  // `${event}\0${id}` -> payload part
    this.registerBase();
  }

  checking(event, record = () => {}) {
    return (...args) => {
      this.calls += 1;
      try {
        assert.equal(args.length, 2, `${event}: called with ${args.length} arguments (${args[0]?.message})`);
        assert.equal(args[0], null);
        payloadChecks[event](args[1]);
        record(args[1]);
      } catch (error) {
        this.problems.push(`${event}: ${error.message}`);
      }
    };
  }

  registerBase() {
    for (const event of EVENTS) {
      this.monitor[event](this.checking(event, (payload) => {
        if (event === 'onSessionAdded') this.added.push(payload);
        if (PER_SESSION[event]) this.latest.set(`${event}\0${payload.sourceAppId}`, payload[PER_SESSION[event]]);
      }));
    }
  }

  initialize() {
    try {
      this.everInitialized = true;  // even when it throws: the call may have got as far as the manager
      this.monitor.initialize();
      this.initialized = true;
    } catch (error) {
      assert.equal(error.code, 'GenericFailure', error.message);  // the manager could not be had: nothing changed
    }
  }

  destroy() {
    this.monitor.destroy();
    this.initialized = false;
  }
}

class Sequence {
  constructor(seed) {
    this.random = generator(seed);
    this.problems = [];
    this.workers = [];
    this.scripted = new Set();
    this.leftRunning = false;  // a monitor was dropped or a Worker ended with its monitor running
    freshWorld();
    this.world = new WorldModel(sim, this.random);
    for (let i = this.random.int(0, 4); i > 0; i--) this.world.add();
    this.checked = new CheckedMonitor(this.problems);
  }

  randomKey() {
    const keys = this.world.keys();
    return keys.length ? this.random.pick(keys) : undefined;
  }

  raise(now) {
    const { random } = this;
    const event = random.pick(RAISED);
    const session = event.endsWith('Changed') && !event.startsWith('Session') && !event.startsWith('Current') &&
      random.chance(0.7) ? this.randomKey() : undefined;
    const raise = { event, session, threads: now ? 1 : random.int(1, 3), perThread: random.int(1, now ? 3 : 12),
      intervalMs: !now && random.chance(0.1) ? 1 : 0 };
    if (now) sim.raiseNow(raise);
    else sim.raise(raise);
  }

  injectFault() {
    const { random } = this;
    const operation = random.pick(FAULTED);
    sim.fail({ operation, callIndex: sim.counter(`calls.${operation}`) + random.int(0, 2),
      code: random.pick([0x80004005, 0x80070005, 0x8000000e]), returnNull: random.chance(0.2),
      errorInfo: random.chance(0.3) });
  }

  scriptAsync() {
    const { random } = this;
    const operation = random.pick(SCRIPTED);
    const mode = random.pick(['delayed', 'duringPutCompleted', 'immediate', 'error', 'canceled', 'nullResult']);
    sim.setAsync({ operation, mode, delayMs: random.int(0, 2) });
    this.scripted.add(operation);
  }

  query() {
    const { random } = this;
    const ids = this.world.ids();
    try {
      const which = random.int(0, 2);
      if (which === 0) {
        const sessions = getSessions();
        const listed = sessions.map((session) => (checkSession(session), session.sourceAppId));
        assert.ok(listed.every((id) => ids.includes(id)), `getSessions gave ${listed} of ${ids}`);
      } else {
        const session = which === 1 ? getCurrentSession() : getSessionById(random.chance(0.8) && ids.length
          ? random.pick(ids) : 'not.there');
        if (session !== null) checkSession(session);
      }
    } catch (error) {
      if (error.code !== 'GenericFailure') throw error;  // an injected failure of a read, thrown as documented
    }
  }

  startWorker() {
    const ending = this.random.pick(['destroy', 'terminate-at-once', 'terminate-when-ready']);
    const worker = new Worker(workerScript, { workerData: { ending } });
    const exited = new Promise((resolve) => worker.on('exit', resolve));
    const ready = new Promise((resolve) => worker.on('message', resolve));
    worker.on('error', (error) => this.problems.push(`worker: ${error.message}`));
    if (ending !== 'destroy') this.leftRunning = true;
    if (ending === 'terminate-at-once') worker.terminate();
    if (ending === 'terminate-when-ready') Promise.race([ready, exited]).then(() => worker.terminate());
    this.workers.push(exited);
  }

  async step() {
    const { random, world, checked } = this;
    const action = random.weighted({ add: 3, remove: 2, update: 3, reorder: 1, current: 2, raise: 8, raiseNow: 3,
      fault: 3, async: 1, query: 4, register: 2, initialize: 3, destroy: 1, destroyAndReuse: 1, replace: 1,
      drop: 0.3, gc: 0.5, settle: 4, worker: 0.3 });
    const key = this.randomKey();
    switch (action) {
      case 'add': if (world.sessions.size < 6) world.add(); break;
      case 'remove': if (key !== undefined) world.remove(key); break;
      case 'update': if (key !== undefined) world.update(key); break;
      case 'reorder': world.reorder(); break;
      case 'current': sim.setCurrentSession(random.chance(0.8) ? key : undefined); break;
      case 'raise': this.raise(false); break;
      case 'raiseNow': this.raise(true); break;
      case 'fault': this.injectFault(); break;
      case 'async': this.scriptAsync(); break;
      case 'query': this.query(); break;
      case 'register': { const event = random.pick(EVENTS); checked.monitor[event](checked.checking(event)); break; }
      case 'initialize': checked.initialize(); break;
      // A destroy that may race with raises in flight: the object is not used again.
      case 'destroy': checked.destroy(); this.checked = new CheckedMonitor(this.problems); break;
      // With nothing in flight, the same object is initialized again later.
      case 'destroyAndReuse': sim.waitForRaises(); checked.destroy(); checked.registerBase(); break;
      case 'replace': this.checked = new CheckedMonitor(this.problems); checked.destroy(); break;
      // Every reference to a monitor never initialized goes, without destroy(): it is collected with its
      // callbacks. (An initialized one would keep running until the environment ends.)
      case 'drop':
        if (checked.initialized || checked.everInitialized) break;
        this.leftRunning = true;
        checked.monitor = null;
        this.checked = new CheckedMonitor(this.problems);
        break;
      case 'gc': await collectGarbage(); break;
      case 'settle': await (random.chance(0.5) ? turn() : new Promise((resolve) => setTimeout(resolve, random.int(0, 3)))); break;
      case 'worker': this.startWorker(); break;
    }
  }

  // Queries until three rounds in a row give the world exactly: every injected failure has fired or passed.
  async spendFailures() {
    for (const operation of this.scripted) sim.setAsync({ operation, mode: 'immediate' });
    const expected = [...this.world.sessions.values()].map((layout) => ({
      sourceAppId: WorldModel.expectedId(layout), media: WorldModel.expectedMedia(layout),
      playback: WorldModel.expectedPlayback(layout), timeline: WorldModel.expectedTimeline(layout) }));
    let clean = 0;
    let last = null;
    for (let round = 0; clean < 3; round++) {
      if (round >= 40) throw last;
      try {
        const sessions = getSessions().map(({ lastUpdatedTime, ...session }) => session);
        getCurrentSession();
        assert.deepEqual(sessions, expected, 'getSessions() once the failures are spent');
        clean += 1;
      } catch (error) {
        // A failure that fired: thrown as documented, or absorbed into a session left out or a part missing.
        if (!(error instanceof assert.AssertionError) && error.code !== 'GenericFailure') throw error;
        last = error;
        clean = 0;
      }
    }
    return expected;
  }

  // The monitor's registry is the world's set of sessions, and each reports its newest state.
  async checkRegistry(expected) {
    const { checked } = this;
    if (!checked.initialized) return;
    sim.raiseNow({ event: 'SessionsChanged' });
    await quiet(() => checked.calls);
    checked.latest.clear();
    for (const key of this.world.keys()) {
      for (const event of ['MediaPropertiesChanged', 'PlaybackInfoChanged', 'TimelinePropertiesChanged']) {
        sim.raiseNow({ event, session: key });
      }
    }
    await quiet(() => checked.calls);
    const parts = { onMediaPropertiesChanged: 'media', onPlaybackInfoChanged: 'playback',
      onTimelinePropertiesChanged: 'timeline' };
    const reported = new Map([...checked.latest].map(([name, part]) => [name, part]));
    const wanted = new Map();
    for (const session of expected) {
      for (const [event, part] of Object.entries(parts)) wanted.set(`${event}\0${session.sourceAppId}`, session[part]);
    }
    assert.deepEqual(reported, wanted, 'the newest state of every registered session');
  }

  // A new monitor reports every session once, with its newest state.
  async checkNewMonitor(expected) {
    const fresh = new CheckedMonitor(this.problems);
    fresh.initialize();
    assert.ok(fresh.initialized);
    await waitFor(() => fresh.added.length >= expected.length, 5000, 'a new monitor reports every session');
    await quiet(() => fresh.calls);
    fresh.destroy();
    const added = fresh.added.map(({ lastUpdatedTime, ...session }) => session);
    assert.deepEqual(added, expected);
  }

  async finish() {
    sim.waitForRaises();
    await Promise.all(this.workers);
    await quiet(() => this.checked.calls);
    const expected = await this.spendFailures();
    await this.checkRegistry(expected);
    await this.checkNewMonitor(expected);
    this.checked.destroy();
    sim.waitForRaises();
    await quiet(() => this.checked.calls);
    if (!this.leftRunning) {
      assert.equal(sim.counter('handlers.SessionsChanged'), 0, 'a manager handler outlived destroy()');
      assert.equal(sim.counter('handlers.CurrentSessionChanged'), 0, 'a manager handler outlived destroy()');
    }
    assert.deepEqual(this.problems, []);
    if (this.leftRunning) {
      // A dropped monitor holds its manager and sessions until it is collected; the reset takes away what held
      // it from the world's side.
      sim.reset();
      await collectGarbage();
    }
    assertNothingLeftAlive();
    // The callback handles are counted by the Linux fault shim; the Windows build run under Wine has none.
    if (faults) await waitFor(() => faults.threadsafeFunctions().live === 0, 5000, 'no callback handle left alive');
  }
}

// Runs the sequence of that seed; rejects with what failed.
async function runSequence(seed) {
  const sequence = new Sequence(seed);
  for (let steps = sequence.random.int(5, 40); steps > 0; steps--) await sequence.step();
  await sequence.finish();
}

module.exports = { runSequence };
