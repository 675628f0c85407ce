'use strict';

// Loading the module in worker threads: each environment runs its own registration and gets its own functions
// and class, and what a worker does with its copy never reaches the main thread's.
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { once } = require('node:events');
const { Worker } = require('node:worker_threads');

const { paths, loadAddon, loadFaults, hasFaultShim, withoutFaultShim } = require('../support/addon.js');
const { exportNames, functionNames, methodNames } = require('../support/surface.js');

// Every registration makes the exported functions and the methods of the class.
const functionsPerRegistration = functionNames.length + methodNames.length;

// Loads the addon in the worker, reports its shape, then vandalises the worker's copy.
const workerSource = `
  const { parentPort, workerData } = require('node:worker_threads');
  const addon = require(workerData.addon);
  const { Velmora } = addon;
  const report = {
    keys: Object.keys(addon),
    methods: Object.getOwnPropertyNames(Velmora.prototype).filter((name) => name !== 'constructor'),
    className: Velmora.name,
    ownInstance: new Velmora() instanceof Velmora,
  };
  Velmora.prototype.initialize = 'replaced by the worker';
  Velmora.prototype.extra = 1;
  delete addon.getSessions;
  addon.getCurrentSession = null;
  parentPort.postMessage(report);
`;

async function runWorker() {
  const worker = new Worker(workerSource, { eval: true, workerData: { addon: paths.testAddon } });
  // Both listeners from the start: the worker posts and exits in one go, so 'exit' may follow at once.
  const message = once(worker, 'message');
  const exit = once(worker, 'exit');
  const [report] = await message;
  const [exitCode] = await exit;
  assert.equal(exitCode, 0);
  return report;
}

describe('a worker thread that loads the module', () => {
  const faults = hasFaultShim ? loadFaults() : null;
  const addon = loadAddon();
  const mainPrototype = addon.Velmora.prototype;

  it('runs a registration of its own and gets the full surface', { skip: withoutFaultShim }, async () => {
    const functionsBefore = faults.calls('napi_create_function');
    const classesBefore = faults.calls('napi_define_class');
    const report = await runWorker();
    assert.deepEqual(report, { keys: exportNames, methods: methodNames, className: 'Velmora', ownInstance: true });
    assert.equal(faults.calls('napi_create_function') - functionsBefore, functionsPerRegistration);
    assert.equal(faults.calls('napi_define_class') - classesBefore, 1);
  });

  it('leaves the main thread\'s exports and class as they were', async () => {
    await runWorker();
    assert.equal(loadAddon(), addon);
    assert.deepEqual(Object.keys(addon), exportNames);
    assert.equal(typeof addon.getSessions, 'function');
    assert.equal(typeof addon.getCurrentSession, 'function');
    assert.equal(addon.Velmora.prototype, mainPrototype);
    assert.equal(typeof mainPrototype.initialize, 'function');
    assert.equal(Object.hasOwn(mainPrototype, 'extra'), false);
    assert.ok(new addon.Velmora() instanceof addon.Velmora);
  });

  it('can run in several workers at once, each registering once', { skip: withoutFaultShim }, async () => {
    const functionsBefore = faults.calls('napi_create_function');
    const reports = await Promise.all([runWorker(), runWorker(), runWorker(), runWorker()]);
    for (const report of reports) assert.deepEqual(report.keys, exportNames);
    assert.equal(faults.calls('napi_create_function') - functionsBefore, 4 * functionsPerRegistration);
  });
});
