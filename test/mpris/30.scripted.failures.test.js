'use strict';

// What goes wrong on a real bus costs bounded time and never a hang: a player that never answers, a player
// that vanishes during the first read, a bus that goes away under a monitor, and no bus at all.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { mprisFixture } = require('../support/mpris/fixture.js');
const { childQuery } = require('../support/mpris/child_query.js');
const { waitFor } = require('../support/wait_for.js');
const { scaled } = require('../support/timing.js');

// The addon gives up on a call to a player after 2 s.
const callTimeoutMs = 2000;

let fixture;
const children = [];

before(async () => {
  fixture = await mprisFixture();
});

after(async () => {
  for (const child of children) child.kill();
  await fixture?.teardown();
});

function startChild(env = { ...process.env }) {
  const child = childQuery(env);
  children.push(child);
  return child;
}

test('a player that never answers costs one call time-out, and the others are read in full', async () => {
  const healthy = await fixture.startPlayer('healthy');
  await healthy.send({ op: 'metadata', entries: [['xesam:title', 's', 'Still here']] });
  const frozen = await fixture.startPlayer('frozen');
  frozen.stopAnswering();
  const child = startChild();
  await child.ready;
  const result = await child.query();
  assert.deepEqual(result.ids, ['frozen', 'healthy']);
  assert.ok(result.ms >= callTimeoutMs - 100, `waited for the time-out (${result.ms} ms)`);
  assert.ok(result.ms < callTimeoutMs + scaled(3000), `bounded (${result.ms} ms)`);
  // This process had read both before: its reads are served from its cache at once.
  const started = Date.now();
  assert.equal(fixture.addon.getSessionById('healthy').media.title, 'Still here');
  assert.ok(Date.now() - started < scaled(500));
  frozen.resumeAnswering();
  await frozen.stop();
  await fixture.session('healthy');
  await waitFor(() => fixture.addon.getSessionById('frozen') === null, 10000, 'frozen to leave');
});

test('a player that vanishes during the first read is left out, without waiting for the time-out', async () => {
  const vanishing = await fixture.startPlayer('vanishing');
  vanishing.stopAnswering();
  const child = startChild();
  await child.ready;
  const query = child.query();
  await vanishing.stop();
  const result = await query;
  assert.deepEqual(result.ids, ['healthy']);
  // The bus answers a call whose recipient has gone with an error at once.
  assert.ok(result.ms < callTimeoutMs, `no time-out (${result.ms} ms)`);
});

test('a monitor whose bus goes away hears every session removed, then reading fails', async () => {
  await fixture.startPlayer('second');
  const { Velmora } = fixture.addon;
  const monitor = new Velmora();
  const added = [];
  const removed = [];
  monitor.onSessionAdded((error, session) => added.push(session.sourceAppId));
  monitor.onSessionRemoved((error, id) => removed.push(id));
  monitor.initialize();
  await waitFor(() => added.length === 2, 10000, 'the sessions present');
  await fixture.bus.stop();
  await waitFor(() => removed.length === 2, 10000, 'every session removed');
  assert.deepEqual(removed.sort(), ['healthy', 'second']);
  assert.throws(() => fixture.addon.getSessions(), (error) => error.code === 'GenericFailure' &&
    /^Cannot connect to the D-Bus session bus at .*\(0x80070426\)$/.test(error.message));
  monitor.destroy();
});

test('without a session bus, reading fails with a message naming the problem', async () => {
  const env = { ...process.env };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  delete env.XDG_RUNTIME_DIR;
  const child = startChild(env);
  await child.ready;
  const result = await child.query();
  assert.deepEqual([result.error, result.code],
    ['No D-Bus session bus: DBUS_SESSION_BUS_ADDRESS is not set (0x80070426)', 'GenericFailure']);
});

test('an address that only says autolaunch launches nothing and is refused', async () => {
  const child = startChild({ ...process.env, DBUS_SESSION_BUS_ADDRESS: 'autolaunch:' });
  await child.ready;
  const result = await child.query();
  assert.equal(result.error,
    'No D-Bus session bus: DBUS_SESSION_BUS_ADDRESS names only autolaunch, which is not used (0x80070426)');
});
