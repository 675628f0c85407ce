'use strict';

// Child process. The main thread and a Worker each run a monitor over the shared world. argv[2]:
//   deliver:   both receive their session-added events, then the worker exits normally
//   terminate, exit, throw: the worker is ended that way while simulator threads keep raising events for its
//              monitor; the main thread's monitor must go on receiving, and the worker's monitor must leave
//              nothing registered with the world.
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

// The handlers registered with the world now, by event.
function handlerGauges() {
  const gauges = {};
  for (const event of ['SessionsChanged', 'CurrentSessionChanged', 'MediaPropertiesChanged', 'PlaybackInfoChanged',
    'TimelinePropertiesChanged']) {
    gauges[event] = sim.counter(`handlers.${event}`);
  }
  return gauges;
}

if (!isMainThread) {
  let added = 0;
  startMonitor(() => {
    added += 1;
    parentPort.postMessage({ added });
  });
  // The worker ends when the parent says so, while events are being raised; 'terminate' is done by the parent.
  parentPort.on('message', (message) => {
    if (message === 'stop') process.exit(0);
    if (message === 'exit') process.exit(3);
    if (message === 'throw') setImmediate(() => { throw new Error('worker gave up'); });
  });
} else {
  const ending = process.argv[2];
  freshWorld();
  sim.addSession(playingSession('shared.app'));
  let mainAdded = 0;
  let mainDelivered = 0;
  const main = startMonitor(() => { mainAdded += 1; }, () => { mainDelivered += 1; });

  const mainHandlers = handlerGauges();

  const worker = new Worker(__filename, { workerData: { ending } });
  const exit = new Promise((resolve) => worker.on('exit', resolve));
  let workerAdded = 0;
  worker.on('message', (message) => { workerAdded = message.added; });
  worker.on('error', () => {});

  (async () => {
    await waitFor(() => workerAdded >= 1 && mainAdded >= 1, 10000, 'both monitors report the session');
    if (ending === 'deliver') {
      worker.postMessage('stop');
      const workerExit = await exit;
      main.destroy();
      process.stdout.write(`${JSON.stringify({ workerAdded, mainAdded, workerExit })}\n`);
      return;
    }
    sim.raise({ event: 'TimelinePropertiesChanged', threads: 3, perThread: 400, intervalMs: 1 });
    sim.raise({ event: 'MediaPropertiesChanged', threads: 2, perThread: 100, intervalMs: 2 });
    sim.raise({ event: 'SessionsChanged', threads: 1, perThread: 50, intervalMs: 5 });
    if (ending === 'terminate') worker.terminate();
    else worker.postMessage(ending);
    const workerExit = await exit;
    // The worker's environment has ended: its monitor's registrations with the world must have gone with it.
    const handlersAfterWorker = handlerGauges();
    const before = mainDelivered;
    sim.raise({ event: 'TimelinePropertiesChanged', threads: 1, perThread: 20 });
    await waitFor(() => mainDelivered > before, 10000, 'main thread deliveries after the worker ended');
    sim.waitForRaises();
    main.destroy();
    const handlersAfterDestroy = handlerGauges();
    const overReleases = sim.counter('overReleases');
    sim.reset();
    const liveObjects = sim.counter('live.objects');
    process.stdout.write(`${JSON.stringify({
      workerExit, mainDeliveredAfter: mainDelivered - before, overReleases, mainHandlers, handlersAfterWorker,
      handlersAfterDestroy, liveObjects,
    })}\n`);
  })();
}
