'use strict';

// Paced latency: one thread raises timeline events at a steady rate, stamping each; the callback stamps its
// arrival. The floor paces a bare thread-safe function the same way.
const { sim, playingSession } = require('../../test/support/world');
const { floors, loadBenchAddon, benchWorld, nowNs, percentile, counter, printTable } = require('../support/measure');

const { Velmora } = loadBenchAddon();

function latencies(raised, arrived) {
  const values = Array.from(raised, (time, i) => (arrived[i] - time) / 1000).sort((a, b) => a - b);
  return { p50: percentile(values, 0.5), p99: percentile(values, 0.99) };
}

async function velmoraPaced(rate, count) {
  benchWorld();
  const key = sim.addSession(playingSession('bench.app'));
  const monitor = new Velmora();
  const raised = new Float64Array(count);
  const arrived = new Float64Array(count);
  const delivered = counter(count);
  monitor.onTimelinePropertiesChanged(() => {
    arrived[delivered.seen()] = nowNs();
    delivered.count();
  });
  monitor.initialize();
  floors.pacedRaise(key, 'timeline', rate, raised);
  await delivered.done;
  floors.join();
  monitor.destroy();
  return latencies(raised, arrived);
}

async function floorPaced(rate, count) {
  const raised = new Float64Array(count);
  const arrived = new Float64Array(count);
  const delivered = counter(count);
  const callback = () => {
    arrived[delivered.seen()] = nowNs();
    delivered.count();
  };
  floors.deliver({ kind: 'timeline', callbacks: [callback], perThread: count, rate, times: raised });
  await delivered.done;
  floors.join();
  return latencies(raised, arrived);
}

async function latencyTable() {
  const rows = [];
  for (const [rate, count] of [[1000, 2000], [100000, 100000]]) {
    const value = await velmoraPaced(rate, count);
    const floor = await floorPaced(rate, count);
    const label = rate >= 1000 ? `${rate / 1000}k/s` : `${rate}/s`;
    rows.push({ name: `timeline at ${label}, p50`, value: value.p50, floor: floor.p50, unit: 'us', note: `${count} events` });
    rows.push({ name: `timeline at ${label}, p99`, value: value.p99, floor: floor.p99, unit: 'us', note: `${count} events` });
  }
  printTable('Paced latency (raise to callback, 1 callback, 1 raising thread)', rows);
}

module.exports = { latencyTable };
