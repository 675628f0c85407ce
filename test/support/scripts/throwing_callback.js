'use strict';

// Child process: a callback that throws on every call, with an uncaughtException listener installed. Prints
// {calls, uncaught} once two events have been delivered.
const { sim, loadAddon, freshWorld, playingSession } = require('../world');
const { waitFor } = require('../wait_for');

const { Velmora } = loadAddon();
freshWorld();
const uncaught = [];
process.on('uncaughtException', (error) => uncaught.push(error.message));

let calls = 0;
const monitor = new Velmora();
monitor.onCurrentSessionChanged((error, id) => {
  calls += 1;
  throw new Error(`thrown for ${id}`);
});
sim.setCurrentSession(sim.addSession(playingSession('a.app')));
monitor.initialize();
sim.raiseNow({ event: 'CurrentSessionChanged' });
sim.raiseNow({ event: 'CurrentSessionChanged' });

waitFor(() => uncaught.length >= 2, 5000).then(() => {
  monitor.destroy();
  process.stdout.write(`${JSON.stringify({ calls, uncaught })}\n`);
});
