'use strict';

// npm run stress -- [--sequences N] [--seed S] [--from I] [--minutes M] [--trace]
// The randomized stress run over the test build (build/, or VELMORA_TEST_BUILD): N sequences (default 1000)
// from index I of seed S (default: drawn at random and printed), for at most M minutes. Prints progress and a
// JSON report; a failure prints the seed and index that replay it and exits 1. Build first (npm test builds).
const { runStress } = require('../test/support/stress/runner');

function parse(argv) {
  const options = { sequences: 1000, seed: Math.floor(Math.random() * 2 ** 32), from: 0, minutes: Infinity, trace: false };
  for (let i = 0; i < argv.length; i++) {
    const name = argv[i];
    if (name === '--trace') {
      options.trace = true;
      continue;
    }
    const value = Number(argv[++i]);
    if (!Number.isFinite(value) || value < 0) throw new Error(`${name} needs a number`);
    if (name === '--sequences') options.sequences = value;
    else if (name === '--seed') options.seed = value >>> 0;
    else if (name === '--from') options.from = value;
    else if (name === '--minutes') options.minutes = value;
    else throw new Error(`unknown option ${name}`);
  }
  return options;
}

(async () => {
  const options = parse(process.argv.slice(2));
  console.log(`stress: seed ${options.seed}, ${options.sequences} sequences from ${options.from}`);
  const report = await runStress({ ...options, timeLimitMs: options.minutes * 60000, progress: (ran, ms) => {
    if (ran % 100 === 0) console.log(`stress: ${ran} sequences in ${(ms / 1000).toFixed(1)} s`);
  } });
  console.log(JSON.stringify(report, null, 2));
  process.exit(report.ok ? 0 : 1);
})();
