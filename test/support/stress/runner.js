'use strict';

// Runs stress sequences: `sequences` of them from `from`, each seeded from the run's seed and its index, until
// the count is reached or `timeLimitMs` has passed (a sequence under way is finished). Resolves with a report;
// the first failure ends the run and is reported with the seed and index that replay it.
const { runSequence } = require('./sequence');
const { sequenceSeed } = require('./random');

async function runStress({ seed, sequences, from = 0, timeLimitMs = Infinity, trace = false, progress = () => {} }) {
  const started = Date.now();
  let ran = 0;
  for (let index = from; index < from + sequences; index++) {
    if (Date.now() - started >= timeLimitMs) break;
    if (trace) process.stderr.write(`stress: sequence ${index} of seed ${seed}\n`);
    try {
      await runSequence(sequenceSeed(seed, index));
    } catch (error) {
      return { ok: false, seed, index, ran, ms: Date.now() - started,
        replay: `npm run stress -- --seed ${seed} --from ${index} --sequences 1`,
        error: String(error && error.stack ? error.stack : error) };
    }
    ran += 1;
    progress(ran, Date.now() - started);
  }
  return { ok: true, seed, from, ran, ms: Date.now() - started };
}

module.exports = { runStress };
