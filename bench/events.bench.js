'use strict';

// Event delivery: how many payloads per second reach JavaScript callbacks when simulator threads raise
// timeline and media changes, and how long a query takes. Run with `npm run bench`; prints its figures.
const { performance } = require('node:perf_hooks');
const { sim, loadAddon, freshWorld, playingSession, patternBytes } = require('../test/support/world');
const { waitFor } = require('../test/support/wait_for');

const { Velmora, getSessions } = loadAddon();

function timeQueries(sessionCount, thumbnailBytes, rounds) {
  freshWorld();
  for (let i = 0; i < sessionCount; i++) {
    sim.addSession(playingSession(`app${i}`, { media: { thumbnail: thumbnailBytes ? patternBytes(thumbnailBytes) : null } }));
  }
  getSessions();
  const start = performance.now();
  for (let i = 0; i < rounds; i++) getSessions();
  const perCall = (performance.now() - start) / rounds;
  console.log(`getSessions: ${sessionCount} sessions, thumbnail ${thumbnailBytes} B: ${perCall.toFixed(3)} ms per call`);
}

async function timeDelivery(event, callbacks, threads, perThread) {
  freshWorld();
  const key = sim.addSession(playingSession('bench.app', { media: { thumbnail: patternBytes(32 * 1024) } }));
  const monitor = new Velmora();
  let delivered = 0;
  for (let i = 0; i < callbacks; i++) {
    monitor[`on${event}`](() => { delivered += 1; });
  }
  monitor.initialize();
  const expected = callbacks * threads * perThread;
  const start = performance.now();
  sim.raise({ event, session: key, threads, perThread });
  await waitFor(() => delivered >= expected, 60000, 'every payload delivered');
  const seconds = (performance.now() - start) / 1000;
  sim.waitForRaises();
  monitor.destroy();
  console.log(`${event}: ${expected} payloads to ${callbacks} callbacks from ${threads} threads: ` +
    `${Math.round(expected / seconds)} payloads/s`);
}

(async () => {
  timeQueries(1, 0, 2000);
  timeQueries(8, 0, 500);
  timeQueries(8, 256 * 1024, 100);
  await timeDelivery('TimelinePropertiesChanged', 1, 4, 5000);
  await timeDelivery('TimelinePropertiesChanged', 4, 4, 5000);
  await timeDelivery('MediaPropertiesChanged', 2, 2, 500);
})();
