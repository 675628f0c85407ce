'use strict';

// Delivery: the time from the first raise to the last callback call, per event, for timeline and media
// payloads, 1 and 4 raising threads, 1 and 8 callbacks. The floor is a bare thread-safe function whose
// main-thread side builds one payload object per callback with the same Node-API calls.
const { sim, playingSession, patternBytes } = require('../../test/support/world');
const { floors, loadBenchAddon, benchWorld, nowNs, best, counter, raisedAndDrained, printTable } = require('../support/measure');

const { Velmora } = loadBenchAddon();
const kThumbnailBytes = 32 * 1024;

const kinds = {
  // Fewer than the 10,000 payloads a callback may have waiting before newer ones replace older ones.
  timeline: { event: 'TimelinePropertiesChanged', events: 9000, thumbnail: null },
  media: { event: 'MediaPropertiesChanged', events: 4000, thumbnail: patternBytes(kThumbnailBytes) },
};

const replaced = new Set();  // cases in which an overloaded queue replaced payloads

async function velmoraRun(kind, callbacks, threads) {
  const { event, events, thumbnail } = kinds[kind];
  benchWorld();
  const key = sim.addSession(playingSession('bench.app', { media: { thumbnail } }));
  const monitor = new Velmora();
  const delivered = counter(events * callbacks);
  for (let i = 0; i < callbacks; i++) monitor[`on${event}`](delivered.count);
  monitor.initialize();
  const start = nowNs();
  sim.raise({ event, session: key, threads, perThread: events / threads });
  await raisedAndDrained(event, events, delivered);
  const perEvent = (delivered.last() - start) / 1000 / events;
  sim.waitForRaises();
  monitor.destroy();
  if (delivered.seen() < events * callbacks) replaced.add(`${kind}/${threads}/${callbacks}`);
  return perEvent;
}

async function floorRun(kind, callbacks, threads) {
  const { events, thumbnail } = kinds[kind];
  const delivered = counter(events * callbacks);
  const start = nowNs();
  floors.deliver({ kind, callbacks: Array.from({ length: callbacks }, () => delivered.count), threads,
    perThread: events / threads, thumbnail });
  await delivered.done;
  const perEvent = (delivered.last() - start) / 1000 / events;
  floors.join();
  return perEvent;
}

async function deliveryTable(runs) {
  const rows = [];
  for (const kind of Object.keys(kinds)) {
    for (const threads of [1, 4]) {
      for (const callbacks of [1, 8]) {
        const value = await best(runs, () => velmoraRun(kind, callbacks, threads));
        const floor = await best(runs, () => floorRun(kind, callbacks, threads));
        rows.push({ name: `${kind}, ${threads} thread(s), ${callbacks} callback(s)`, value, floor, unit: 'us',
          goal: callbacks === 1 ? '<= 1.2x' : '<= 1.3x',
          note: replaced.has(`${kind}/${threads}/${callbacks}`) ? 'per event; queue replaced payloads' : 'per event' });
      }
    }
  }
  printTable(`Delivery (per event; timeline ${kinds.timeline.events} events, media ${kinds.media.events} events ` +
    `with ${kThumbnailBytes / 1024} KiB art; best of ${runs})`, rows);
}

module.exports = { deliveryTable };
