'use strict';

// The monitor over players on a private bus: sessions appear in the order players arrived (those present at
// start sorted by name) and leave when their player does; every kind of change event; the current session
// follows the player that most recently entered Playing, and Seeked never moves it.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { mprisFixture } = require('../support/mpris/fixture.js');
const { waitFor } = require('../support/wait_for.js');

let fixture;
let monitor;
const events = [];

// Waits for an event matching `predicate` that came after index `from`; gives its index.
async function nextEvent(from, predicate, what) {
  const found = await waitFor(() => {
    const index = events.findIndex((event, i) => i >= from && predicate(event));
    return index >= 0 ? index + 1 : 0;
  }, 10000, what);
  return found - 1;
}

before(async () => {
  fixture = await mprisFixture();
  // Present before the first read: listed by name, whatever order they arrived in.
  await fixture.startPlayer('zulu', { query: false });
  await fixture.startPlayer('alpha', { query: false });
});

after(async () => {
  monitor?.destroy();
  await fixture?.teardown();
});

test('players present at start are listed by name, later ones in the order they arrived', async () => {
  assert.deepEqual(fixture.addon.getSessions().map((s) => s.sourceAppId), ['alpha', 'zulu']);
  await fixture.startPlayer('mike');
  assert.deepEqual(fixture.addon.getSessions().map((s) => s.sourceAppId), ['alpha', 'zulu', 'mike']);
});

test('every kind of event reaches the monitor, labelled with its session', async () => {
  const { Velmora } = fixture.addon;
  monitor = new Velmora();
  const record = (kind) => (error, payload) => events.push({ kind, error, payload });
  monitor.onSessionAdded(record('added'));
  monitor.onSessionRemoved(record('removed'));
  monitor.onCurrentSessionChanged(record('current'));
  monitor.onMediaPropertiesChanged(record('media'));
  monitor.onPlaybackInfoChanged(record('playback'));
  monitor.onTimelinePropertiesChanged(record('timeline'));
  monitor.initialize();
  await nextEvent(0, (e) => e.kind === 'added' && e.payload.sourceAppId === 'mike', 'the sessions present');
  assert.deepEqual(events.map((e) => [e.kind, e.payload.sourceAppId]), [['added', 'alpha'], ['added', 'zulu'],
    ['added', 'mike']]);

  const echo = await fixture.startPlayer('echo');
  let at = await nextEvent(0, (e) => e.kind === 'added' && e.payload.sourceAppId === 'echo', 'echo added');
  // Nobody plays, so the player that arrived last is the most recently active one.
  await nextEvent(at, (e) => e.kind === 'current' && e.payload === 'echo', 'echo becoming current');

  await echo.send({ op: 'metadata', entries: [['xesam:title', 's', 'Echo song'], ['mpris:length', 'x', '5000000']] });
  at = await nextEvent(at, (e) => e.kind === 'media' && e.payload.sourceAppId === 'echo', 'a media event');
  assert.equal(events[at].payload.mediaProps.title, 'Echo song');
  // A new length is a timeline change too.
  await nextEvent(at, (e) => e.kind === 'timeline' && e.payload.timelineProps.duration === 5, 'the new length');

  await echo.send({ op: 'status', value: 'Playing' });
  at = await nextEvent(at, (e) => e.kind === 'playback' && e.payload.sourceAppId === 'echo', 'a playback event');
  assert.equal(events[at].payload.playbackInfo.playbackStatus, 4);

  await echo.send({ op: 'seeked', value: 2_000_000 });
  at = await nextEvent(at, (e) => e.kind === 'timeline' && e.payload.sourceAppId === 'echo', 'a Seeked event');
  assert.ok(Math.abs(events[at].payload.timelineProps.position - 2) < 0.1);

  await echo.send({ op: 'rate', value: 1.5 });
  await nextEvent(at, (e) => e.kind === 'timeline' && e.payload.sourceAppId === 'echo' && e !== events[at],
    'a Rate event');

  await echo.stop();
  await nextEvent(at, (e) => e.kind === 'removed' && e.payload === 'echo', 'echo removed');
  for (const event of events) assert.equal(event.error, null);
});

test('the current session is the one that most recently entered Playing; Seeked never moves it', async () => {
  const alpha = await fixture.startPlayer('alpha2');
  const zulu = await fixture.startPlayer('zulu2');
  let at = events.length;
  await alpha.send({ op: 'status', value: 'Playing' });
  at = await nextEvent(at, (e) => e.kind === 'current' && e.payload === 'alpha2', 'alpha2 current');
  await zulu.send({ op: 'status', value: 'Playing' });
  at = await nextEvent(at, (e) => e.kind === 'current' && e.payload === 'zulu2', 'zulu2 current');
  assert.equal(fixture.addon.getCurrentSession().sourceAppId, 'zulu2');

  // Unrequested Seeked from the other player, as some players send them all the time: no change.
  for (let i = 0; i < 5; i++) await alpha.send({ op: 'seeked', value: i * 1_000_000 });
  // A later event of its own marks the point by which any change would have been reported.
  await alpha.send({ op: 'metadata', entries: [['xesam:title', 's', 'marker']] });
  const marker = await nextEvent(at, (e) => e.kind === 'media' && e.payload.mediaProps.title === 'marker', 'marker');
  assert.equal(events.slice(at + 1, marker).filter((e) => e.kind === 'current').length, 0);
  assert.equal(fixture.addon.getCurrentSession().sourceAppId, 'zulu2');

  // zulu2 pauses: alpha2 is the one still playing.
  await zulu.send({ op: 'status', value: 'Paused' });
  at = await nextEvent(marker, (e) => e.kind === 'current' && e.payload === 'alpha2', 'alpha2 current again');
  // alpha2 stops too: nobody plays, and the most recently active is alpha2 (it stopped last).
  await alpha.send({ op: 'status', value: 'Stopped' });
  await nextEvent(at, (e) => e.kind === 'playback' && e.payload.sourceAppId === 'alpha2', 'alpha2 stopped');
  assert.equal(fixture.addon.getCurrentSession().sourceAppId, 'alpha2');
  await alpha.stop();
  await zulu.stop();
});
