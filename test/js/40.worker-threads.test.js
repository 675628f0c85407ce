'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { runNodeForJson } = require('../support/child');

// Each case runs in a child process of its own: the simulated world is shared by every thread of a process,
// and a crash must not take the test runner with it.
const script = path.join(__dirname, '..', 'support', 'scripts', 'monitor_in_worker.js');

describe('a monitor inside a Worker', () => {
  it('delivers to the worker, and the main thread is unaffected', async () => {
    const report = await runNodeForJson(script, { args: ['deliver'], timeoutMs: 20000 });
    assert.ok(report.workerAdded >= 1, JSON.stringify(report));
    assert.ok(report.mainAdded >= 1, JSON.stringify(report));
    assert.equal(report.workerExit, 0);
  });

  for (const ending of ['terminate', 'exit', 'throw']) {
    it(`ending the worker by ${ending} while events are raised crashes nothing, disturbs nothing else and leaves nothing registered`, async () => {
      const report = await runNodeForJson(script, { args: [ending], timeoutMs: 30000 });
      assert.ok(report.mainDeliveredAfter > 0, JSON.stringify(report));
      assert.equal(report.overReleases, 0);
      assert.deepEqual(report.handlersAfterWorker, report.mainHandlers, 'the ended worker left handlers registered');
      assert.ok(Object.values(report.mainHandlers).every((count) => count === 1), JSON.stringify(report));
      assert.ok(Object.values(report.handlersAfterDestroy).every((count) => count === 0), JSON.stringify(report));
      assert.equal(report.liveObjects, 0);
    });
  }
});
