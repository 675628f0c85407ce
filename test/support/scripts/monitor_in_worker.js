'use strict';

// Child process. The main thread and a Worker each run a monitor over the shared world. argv[2]:
//   deliver:   both receive their session-added events, then the worker exits normally
//   terminate, exit, throw: the worker is ended that way while simulator threads keep raising events for its
//              monitor; the main thread's monitor must go on receiving.
// Prints one JSON report.
const { Worker, isMainThread, parentPort, workerData } = require('node:worker_threads');
const { sim, loadAddon, freshWorld, playingSession } = require('../world');
const { waitFor } = require('../wait_for');

const { Velmora } = loadAddon();

function startMonitor(onAdded, onTimeline = () => {}) {
  const monitor = new Velmora();
  monitor.onSessionAdded(onAdded);
  monitor.onTimelinePropertiesChanged(onTimeline);
  monitor.onMediaPropertiesChanged(() => {});
  monitor.initialize();
  return monitor;
}

if (!isMainThread) {
  let added = 0;
  startMonitor(() => {
    added += 1;
    parentPort.postMessage({ added });
  });
  if (workerData.ending === 'exit') setTimeout(() => process.exit(3), 150);
  if (workerData.ending === 'throw') setTimeout(() => { throw new Error('worker gave up'); }, 150);
  // 'terminate' is done from the main thread; 'deliver' exits once the parent says so.
  parentPort.on('message', (message) => {
    if (message === 'stop') process.exit(0);
  });
} else {
  const ending = process.argv[2];
  freshWorld();
  sim.addSession(playingSession('shared.app'));
  let mainAdded = 0;
  let mainDelivered = 0;
  const main = startMonitor(() => { mainAdded += 1; }, () => { mainDelivered += 1; });

  const worker = new Worker(__filename, { workerData: { ending } });
  let workerAdded = 0;
  worker.on('message', (message) => { workerAdded = message.added; });
  worker.on('error', () => {});

  (async () => {
    await waitFor(() => workerAdded >= 1 && mainAdded >= 1, 10000, 'both monitors report the session');
    if (ending === 'deliver') {
      const exit = new Promise((resolve) => worker.on('exit', resolve));
      worker.postMessage('stop');
      const workerExit = await exit;
      main.destroy();
      process.stdout.write(`${JSON.stringify({ workerAdded, mainAdded, workerExit })}\n`);
      return;
    }
    sim.raise({ event: 'TimelinePropertiesChanged', threads: 3, perThread: 400, intervalMs: 1 });
    sim.raise({ event: 'MediaPropertiesChanged', threads: 2, perThread: 100, intervalMs: 2 });
    sim.raise({ event: 'SessionsChanged', threads: 1, perThread: 50, intervalMs: 5 });
    const exit = new Promise((resolve) => worker.on('exit', resolve));
    if (ending === 'terminate') setTimeout(() => worker.terminate(), 100);
    const workerExit = await exit;
    const before = mainDelivered;
    sim.raise({ event: 'TimelinePropertiesChanged', threads: 1, perThread: 20 });
    await waitFor(() => mainDelivered > before, 10000, 'main thread deliveries after the worker ended');
    sim.waitForRaises();
    main.destroy();
    const overReleases = sim.counter('overReleases');
    process.stdout.write(`${JSON.stringify({ workerExit, mainDeliveredAfter: mainDelivered - before, overReleases })}\n`);
  })();
}
