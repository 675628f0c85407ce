'use strict';

// The fixture of an MPRIS test file: a private bus, the product build of the addon reading it, and scripted
// players on it. Everything it starts is torn down by teardown() (call it from after(), which runs even when a
// test fails) and, at the latest, when the process exits.
const path = require('node:path');
const { startPrivateBus } = require('./private_bus.js');
const { startScriptedPlayer } = require('./players.js');
const { waitFor } = require('../wait_for.js');

const repoRoot = path.resolve(__dirname, '..', '..', '..');
// VELMORA_PRODUCT_ADDON names another product build, e.g. one made with a sanitizer.
const productAddon = process.env.VELMORA_PRODUCT_ADDON || path.join(repoRoot, 'build', 'Release', 'velmora.node');

async function mprisFixture() {
  const bus = await startPrivateBus();
  // The addon reads the address when it first connects, which is at its first query or initialize().
  process.env.DBUS_SESSION_BUS_ADDRESS = bus.address;
  const addon = require(productAddon);
  const players = [];
  return {
    bus,
    addon,
    // A scripted player, once its session is listed; with { query: false }, once its name is on the bus,
    // without asking the addon anything (so that the addon's first read finds it present).
    async startPlayer(name, { query = true } = {}) {
      const player = startScriptedPlayer(name, bus.address);
      players.push(player);
      if (query) await waitFor(() => addon.getSessionById(name), 10000, `session ${name} to appear`);
      else await waitFor(() => bus.hasOwner(`org.mpris.MediaPlayer2.${name}`), 10000, `${name} on the bus`);
      return player;
    },
    // Polls the session until `predicate(session)` holds; gives the session.
    session(name, predicate = () => true, what = 'the expected state') {
      return waitFor(() => {
        const session = addon.getSessionById(name);
        return session && predicate(session) ? session : null;
      }, 10000, `session ${name} to reach ${what}`);
    },
    async teardown() {
      await Promise.all(players.map((player) => player.stop()));
      await bus.stop();
    },
  };
}

module.exports = { mprisFixture, productAddon, repoRoot };
