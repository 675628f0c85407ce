'use strict';

// Child process: builds a monitor in the state named by argv[2] and lets the event loop run.
//   registered: a callback is registered, destroy() is never called
//   destroyed:  a callback is registered, then destroy() is called
//   collected:  an initialized monitor is dropped and collected; a session added later is still reported
//   none:       a monitor without callbacks
const { sim, loadAddon, freshWorld, playingSession, collectGarbage } = require('../world');

const { Velmora } = loadAddon();
const mode = process.argv[2];
freshWorld();

async function main() {
  if (mode === 'none') {
    new Velmora().initialize();
    return;
  }
  let monitor = new Velmora();
  monitor.onSessionAdded((error, session) => {
    process.stdout.write(`added ${session.sourceAppId}\n`);
  });
  monitor.initialize();
  if (mode === 'destroyed') monitor.destroy();
  if (mode === 'collected') {
    monitor = null;
    await collectGarbage();
    sim.addSession(playingSession('collected.app'));
    sim.raise({ event: 'SessionsChanged' });
  }
}

main();
