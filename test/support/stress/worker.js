'use strict';

// A Worker of the stress run: its own monitor over the shared world, a query or two, then the ending the main
// thread chose (workerData.ending): 'destroy' destroys the monitor and exits; otherwise it waits to be
// terminated with the monitor still running.
const { parentPort, workerData } = require('node:worker_threads');
const { loadAddon } = require('../addon');

const { Velmora, getSessions, getCurrentSession } = loadAddon();
const monitor = new Velmora();
for (const event of ['onSessionAdded', 'onSessionRemoved', 'onCurrentSessionChanged', 'onMediaPropertiesChanged',
  'onPlaybackInfoChanged', 'onTimelinePropertiesChanged']) {
  monitor[event](() => {});
}
try {
  monitor.initialize();
  getSessions();
  getCurrentSession();
} catch {
  // A fault the main thread armed may reach the worker's calls too; the worker only has to survive it.
}
if (workerData.ending === 'destroy') {
  monitor.destroy();
  process.exit(0);
}
parentPort.postMessage('ready');
