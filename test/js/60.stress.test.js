'use strict';

// The randomized stress run, bounded: a fixed seed (VELMORA_STRESS_SEED picks another), at most 250 sequences
// or 40 seconds, in a child process of its own so that a crash or a hang shows which sequence it was. Longer
// runs: npm run stress -- --sequences N.
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { runNode } = require('../support/child');

const script = path.join(__dirname, '..', '..', 'scripts', 'stress.js');
const seed = process.env.VELMORA_STRESS_SEED || '20261221';

describe('the randomized stress run', () => {
  it(`holds its invariants over random sequences (seed ${seed})`, async () => {
    const result = await runNode(script, {
      args: ['--seed', seed, '--sequences', '250', '--minutes', '0.67', '--trace'], timeoutMs: 120000 });
    const lines = result.stdout.trim().split('\n');
    const start = lines.findIndex((line) => line.startsWith('{'));
    const report = start >= 0 && !result.timedOut ? JSON.parse(lines.slice(start).join('\n')) : null;
    const lastSequence = result.stderr.trim().split('\n').filter((line) => line.startsWith('stress:')).pop();
    assert.ok(report, `no report (code ${result.code}, signal ${result.signal}, timed out ${result.timedOut}); ` +
      `last started: ${lastSequence}\n${result.stderr.slice(-4000)}`);
    assert.ok(report.ok, `${report.replay}\n${report.error}`);
    assert.ok(report.ran > 0);
  });
});
