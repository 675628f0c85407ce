'use strict';

// What the bench tables share: the floors module, a clock, best-of runs, percentiles and the table printer.
const path = require('node:path');
const { paths } = require('../../test/support/addon');
const world = require('../../test/support/world');

const floors = require(path.join(paths.buildDir, 'bench', 'velmora_floors.node'));
// The product's code over the shared world, built without the test build's Node-API fault shim.
const loadBenchAddon = () => require(path.join(paths.buildDir, 'bench', 'velmora.node'));

// An empty world, as each test starts from, whose released objects are freed at once as in the product.
function benchWorld() {
  world.freshWorld();
  floors.productMode();
}

// Nanoseconds of CLOCK_MONOTONIC, the clock the floors' raisers stamp events with.
const nowNs = () => Number(process.hrtime.bigint());

// The fastest of `runs` runs of an async measurement that resolves with a number: the least disturbed one.
async function best(runs, measure) {
  let least = Infinity;
  for (let i = 0; i < runs; i++) least = Math.min(least, await measure());
  return least;
}

function percentile(sorted, fraction) {
  return sorted[Math.min(sorted.length - 1, Math.floor(fraction * sorted.length))];
}

// Counts calls of `count()` and the time of the last one (ns); `done` resolves at the `expected`-th call.
function counter(expected) {
  let seen = 0;
  let last = 0;
  let resolve;
  const done = new Promise((r) => { resolve = r; });
  if (expected === 0) resolve();
  const count = () => {
    last = nowNs();
    if (++seen === expected) resolve();
  };
  return { done, count, seen: () => seen, last: () => last };
}

// Resolves once `raised` events have been raised in the world and their deliveries have drained; for runs in
// which an overloaded queue may replace payloads, so that fewer than raised arrive.
async function raisedAndDrained(event, raised, delivered) {
  const { sim } = world;
  while (sim.counter(`raises.${event}`) < raised) await new Promise((resolve) => setTimeout(resolve, 1));
  await Promise.race([delivered.done, drained(delivered.seen, 3)]);
}

const yieldTurn = () => new Promise((resolve) => setImmediate(resolve));

// Resolves once `seen()` has not moved for `quietTurns` turns of 10 ms: a queue of unknown length has drained.
async function drained(seen, quietTurns = 5) {
  let last = -1;
  let quiet = 0;
  while (quiet < quietTurns) {
    await new Promise((resolve) => setTimeout(resolve, 10));
    const now = seen();
    quiet = now === last ? quiet + 1 : 0;
    last = now;
  }
}

const ratio = (value, floor) => (floor > 0 ? `${(value / floor).toFixed(2)}x` : 'n/a');

function formatUnit(value, unit) {
  if (unit === 'us') return `${value.toFixed(2)} us`;
  if (unit === 'ms') return `${value.toFixed(3)} ms`;
  if (unit === 'B') {
    if (Math.abs(value) >= 1 << 20) return `${(value / (1 << 20)).toFixed(1)} MiB`;
    if (Math.abs(value) >= 1 << 10) return `${(value / (1 << 10)).toFixed(1)} KiB`;
    return `${Math.round(value)} B`;
  }
  return String(value);
}

// rows: [{ name, value, floor, unit, goal?, note? }]
function printTable(title, rows) {
  const lines = rows.map((row) => [row.name, formatUnit(row.value, row.unit), formatUnit(row.floor, row.unit),
    ratio(row.value, row.floor), row.goal || '', row.note || '']);
  const header = ['case', 'velmora', 'floor', 'ratio', 'goal', ''];
  const widths = header.map((_, column) => Math.max(...[header, ...lines].map((line) => line[column].length)));
  const format = (line) => line.map((cell, column) => cell.padEnd(widths[column])).join('  ').trimEnd();
  console.log(`\n${title}`);
  console.log(format(header));
  console.log(widths.map((width) => '-'.repeat(width)).join('  '));
  for (const line of lines) console.log(format(line));
}

module.exports = { floors, loadBenchAddon, benchWorld, nowNs, best, percentile, counter, raisedAndDrained, yieldTurn, drained, printTable };
