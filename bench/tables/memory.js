'use strict';

// Memory, as the native heap in use (malloc's count) around each case:
// - one media event with 1 MiB of art delivered to 8 callbacks that keep their Buffers: floor, one copy;
// - 1,000,000 timeline events from 4 threads to one callback: the peak while they flow;
// - a busy main thread: every event raised while the main thread is blocked (it waits for the raising threads),
//   measured before the queue drains, per raised event; timeline events below and far above the high-water mark
//   (10,000 waiting), then media events with 1 MiB of art. 66 B is a quarter of the 265 B a queued timeline
//   payload took when every record had the size of the largest kind.
// The floors are the bare thread-safe function with records sized to their kind.
const { sim, playingSession, patternBytes, collectGarbage } = require('../../test/support/world');
const { floors, loadBenchAddon, benchWorld, counter, drained, raisedAndDrained, printTable } = require('../support/measure');

const { Velmora } = loadBenchAddon();
const kArtBytes = 1 << 20;

const events = {
  timeline: 'TimelinePropertiesChanged',
  media: 'MediaPropertiesChanged',
};

function velmoraMonitor(kind, callbacks, onPayload) {
  benchWorld();
  const thumbnail = kind === 'media' ? patternBytes(kArtBytes) : null;
  const key = sim.addSession(playingSession('bench.app', { media: { thumbnail } }));
  const monitor = new Velmora();
  for (let i = 0; i < callbacks; i++) monitor[`on${events[kind]}`](onPayload);
  monitor.initialize();
  return { key, monitor };
}

async function sharedThumbnail() {
  const kept = [];
  const keep = (err, payload) => kept.push(payload.mediaProps.thumbnail);
  await collectGarbage();
  const { key, monitor } = velmoraMonitor('media', 8, keep);
  const before = floors.heapInUse();
  sim.raise({ event: events.media, session: key });
  sim.waitForRaises();
  await drained(() => kept.length);
  const held = floors.heapInUse() - before;
  monitor.destroy();
  const shared = kept.length === 8 && kept.every((buffer) => buffer.equals(kept[0]));
  return { held, shared };
}

async function millionEvents(run) {
  await collectGarbage();
  const before = floors.heapInUse();
  floors.startHeapSampler(500);
  await run();
  return floors.stopHeapSampler() - before;
}

async function velmoraMillion() {
  const delivered = counter(1000000);
  const { key, monitor } = velmoraMonitor('timeline', 1, delivered.count);
  const peak = await millionEvents(async () => {
    sim.raise({ event: events.timeline, session: key, threads: 4, perThread: 250000 });
    await raisedAndDrained(events.timeline, 1000000, delivered);
    sim.waitForRaises();
  });
  monitor.destroy();
  return peak;
}

async function floorMillion() {
  const delivered = counter(1000000);
  return millionEvents(async () => {
    floors.deliver({ kind: 'timeline', callbacks: [delivered.count], threads: 4, perThread: 250000 });
    await delivered.done;
    floors.join();
  });
}

// Bytes held per raised event while the main thread waits for the raisers, and what is left after draining.
async function busyMainThread(kind, total, raiseAndBlock) {
  let seen = 0;
  await collectGarbage();
  const before = floors.heapInUse();
  const started = Date.now();
  raiseAndBlock(() => { seen += 1; });
  const blockedMs = Date.now() - started;
  const held = floors.heapInUse() - before;
  await drained(() => seen);
  await collectGarbage();
  return { perEvent: held / total, delivered: seen, blockedMs, after: floors.heapInUse() - before };
}

async function velmoraBusy(kind, threads, perThread) {
  let onPayload = () => {};
  const { key, monitor } = velmoraMonitor(kind, 1, (...args) => onPayload(...args));
  const result = await busyMainThread(kind, threads * perThread, (count) => {
    onPayload = count;
    sim.raise({ event: events[kind], session: key, threads, perThread });
    sim.waitForRaises();  // blocks the main thread while the events queue
  });
  monitor.destroy();
  return result;
}

async function floorBusy(kind, threads, perThread) {
  const thumbnail = kind === 'media' ? patternBytes(kArtBytes) : null;
  return busyMainThread(kind, threads * perThread, (count) => {
    floors.deliver({ kind, callbacks: [count], threads, perThread, thumbnail });
    floors.join();
  });
}

async function memoryTable() {
  const rows = [];
  const shared = await sharedThumbnail();
  rows.push({ name: '8 callbacks keep one 1 MiB thumbnail', value: shared.held, floor: kArtBytes, unit: 'B',
    note: shared.shared ? 'all 8 Buffers equal' : 'BUFFERS DIFFER' });
  rows.push({ name: '1,000,000 timeline events, peak', value: await velmoraMillion(), floor: await floorMillion(),
    unit: 'B' });
  // Below the high-water mark every payload waits, so the bytes per event are those of its queued record.
  for (const [kind, threads, perThread] of [['timeline', 1, 9000], ['timeline', 4, 200000], ['media', 1, 300]]) {
    const velmora = await velmoraBusy(kind, threads, perThread);
    const floor = await floorBusy(kind, threads, perThread);
    const total = threads * perThread;
    rows.push({ name: `busy main thread, ${total} ${kind} events, per event`, value: velmora.perEvent,
      floor: floor.perEvent, unit: 'B', goal: kind !== 'timeline' ? '' : total > 10000 ? 'bounded' : '<= 66 B',
      note: `blocked ${velmora.blockedMs} ms, delivered ${velmora.delivered}, ` +
        `left after draining ${Math.round(velmora.after / 1024)} KiB` });
  }
  printTable('Memory (native heap in use)', rows);
}

module.exports = { memoryTable };
