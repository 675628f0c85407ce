'use strict';

// A child process whose main thread is in a single-threaded apartment (as Electron's is) queries the sessions
// and initializes a monitor while the server completes every operation late, on its own threads, and raises
// events from them, through the handlers it was given marshaled. Prints what it saw as JSON; a deadlock is a
// hang, which the parent's time limit turns into a failure.
const { paths, loadAddon } = require('../../support/addon');
const { sim, playingSession } = require('../../support/world');

const helper = require(paths.wineHelper);
const entered = helper.enterSingleThreadedApartment();
const apartment = helper.apartmentType();

sim.reset();
for (const operation of ['ManagerStatics.RequestAsync', 'Session.TryGetMediaPropertiesAsync',
  'StreamReference.OpenReadAsync', 'InputStream.ReadAsync']) {
  sim.setAsync({ operation, mode: 'delayed', delayMs: 20 });
}
const present = sim.addSession(playingSession('sta.app', { media: { thumbnail: Buffer.from('cover') } }));

const { getSessions, Velmora } = loadAddon();
const queried = getSessions().map((session) => [session.sourceAppId, session.media.thumbnail.toString()]);

const monitor = new Velmora();
const added = [];
const playback = [];
function finishWhenDone() {
  if (!added.includes('late.app') || playback.length === 0) return;
  monitor.destroy();
  console.log(JSON.stringify({ entered, apartment, queried, added, playback,
    delegatesWithoutMarshaler: sim.counter('delegates.withoutFreeThreadedMarshaler') }));
}
monitor.onSessionAdded((error, session) => {
  added.push(error ? `error: ${error.message}` : session.sourceAppId);
  finishWhenDone();
});
monitor.onPlaybackInfoChanged((error, info) => {
  playback.push(error ? `error: ${error.message}` : info.sourceAppId);
  finishWhenDone();
});
// initialize() registers the manager's handlers and those of the present session from this thread.
monitor.initialize();
sim.addSession(playingSession('late.app'));
sim.raise({ event: 'SessionsChanged' });
sim.raise({ event: 'PlaybackInfoChanged', session: present });
