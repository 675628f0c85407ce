'use strict';

// A small seeded generator (mulberry32): the same seed gives the same sequence of choices on every machine.
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (low, high) => low + Math.floor(next() * (high - low + 1));  // both ends included
  return {
    next,
    int,
    chance: (probability) => next() < probability,
    pick: (items) => items[int(0, items.length - 1)],
    // One of the entries of {name: weight}, drawn by weight.
    weighted(weights) {
      const entries = Object.entries(weights);
      let left = next() * entries.reduce((sum, [, weight]) => sum + weight, 0);
      for (const [name, weight] of entries) {
        left -= weight;
        if (left < 0) return name;
      }
      return entries[entries.length - 1][0];
    },
  };
}

// The seed of one sequence of a run: every sequence can be replayed alone from the run's seed and its index.
const sequenceSeed = (runSeed, index) => (Math.imul(runSeed ^ 0x9e3779b9, 0x85ebca6b) + index * 0xc2b2ae35) >>> 0;

module.exports = { generator, sequenceSeed };
