'use strict';

// A player the bus could start on demand (it is only activatable) is never a session, and reading the
// sessions never starts it. The bus here has a service directory with such a player, whose start leaves a file.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFile } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startPrivateBus } = require('../support/mpris/private_bus.js');
const { productAddon } = require('../support/mpris/fixture.js');
const { waitFor } = require('../support/wait_for.js');

const name = 'org.mpris.MediaPlayer2.sleeper';
let bus;
let dir;
let marker;

function busCall(member, ...args) {
  return new Promise((resolve) => {
    execFile('dbus-send', [`--bus=${bus.address}`, '--print-reply=literal', '--dest=org.freedesktop.DBus',
      '/org/freedesktop/DBus', `org.freedesktop.DBus.${member}`, ...args], (error, stdout) => resolve(stdout));
  });
}

before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-activation-'));
  marker = path.join(dir, 'started');
  fs.writeFileSync(path.join(dir, `${name}.service`),
    `[D-BUS Service]\nName=${name}\nExec=/usr/bin/touch ${marker}\n`);
  bus = await startPrivateBus({ serviceDir: dir });
  process.env.DBUS_SESSION_BUS_ADDRESS = bus.address;
});

after(async () => {
  await bus?.stop();
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

test('an activatable player is neither listed nor started', async () => {
  assert.match(await busCall('ListActivatableNames'), new RegExp(name.replace(/\./g, '\\.')));
  const { getSessions, getCurrentSession, Velmora } = require(productAddon);
  assert.deepEqual(getSessions(), []);
  assert.equal(getCurrentSession(), null);
  const monitor = new Velmora();
  const added = [];
  monitor.onSessionAdded((error, session) => added.push(session));
  monitor.initialize();
  assert.deepEqual(getSessions(), []);
  monitor.destroy();
  assert.deepEqual(added, []);
  assert.equal(fs.existsSync(marker), false, 'nothing started the player');

  // The fixture would have shown a start: asking the bus to start it leaves the file. (No reply is awaited: the
  // bus answers only when the started program owns the name, which touch never does.)
  execFile('dbus-send', [`--bus=${bus.address}`, '--type=method_call', '--dest=org.freedesktop.DBus',
    '/org/freedesktop/DBus', 'org.freedesktop.DBus.StartServiceByName', `string:${name}`, 'uint32:0']);
  await waitFor(() => fs.existsSync(marker), 10000, 'the started player\'s file');
});
