'use strict';

// getSessions() over 5 players on a private D-Bus bus, against the two other ways of reading the same players:
// `playerctl -a metadata` (a process per read) and a persistent JavaScript D-Bus client (dbus-next) reading
// ListNames and each player's properties over one connection. Two rounds: 5 scripted players (mpris-service),
// then 5 mpv instances (with mpv-mpris) playing tagged songs, when mpv is installed. Prints each reader's time
// per read and the ratios. Run with `npm run bench` (Linux, with dbus-daemon and playerctl).
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { performance } = require('node:perf_hooks');
const dbus = require('dbus-next');
const { mprisFixture } = require('../test/support/mpris/fixture.js');
const { hasCommand, sharedFolder, makeTaggedSong, startMpv } = require('../test/support/mpris/real_players.js');
const { waitFor } = require('../test/support/wait_for.js');

const playerCount = 5;

async function scriptedPlayers(fixture, dir) {
  const art = Buffer.alloc(32 * 1024, 7);
  for (let i = 0; i < playerCount; i++) {
    const player = await fixture.startPlayer(`bench${i}`);
    fs.writeFileSync(path.join(dir, `art${i}.png`), art);
    await player.send({ op: 'metadata', entries: [['xesam:title', 's', `Title ${i}`], ['xesam:artist', 'as', ['Artist']],
      ['xesam:album', 's', 'Album'], ['mpris:length', 'x', '200000000'],
      ['mpris:artUrl', 's', `file://${dir}/art${i}.png`]] });
    await player.send({ op: 'status', value: 'Playing' });
  }
  await fixture.session(`bench${playerCount - 1}`, (s) => s.playback.playbackStatus === 4, 'playing');
  return [];
}

async function mpvPlayers(fixture, dir) {
  const players = [];
  for (let i = 0; i < playerCount; i++) {
    const folder = path.join(dir, `mpv${i}`);
    fs.mkdirSync(folder);
    const song = makeTaggedSong(folder, `song${i}`, { title: `Song ${i}`, artist: 'Bench', album: 'Bench' }, 'teal');
    players.push(await startMpv(song, fixture.bus.address, folder));
  }
  await waitFor(() => fixture.addon.getSessions().filter((s) => s.playback.playbackStatus === 4).length === playerCount,
    20000, 'every mpv playing');
  return players;
}

function perRead(label, rounds, read) {
  read();
  const start = performance.now();
  for (let i = 0; i < rounds; i++) read();
  return { label, ms: (performance.now() - start) / rounds };
}

async function perReadAsync(label, rounds, read) {
  await read();
  const start = performance.now();
  for (let i = 0; i < rounds; i++) await read();
  return { label, ms: (performance.now() - start) / rounds };
}

async function persistentClient(address) {
  const bus = dbus.sessionBus({ busAddress: address });
  const call = (destination, pathName, iface, member, signature, body) => bus.call(new dbus.Message({
    destination, path: pathName, interface: iface, member, signature, body }));
  const read = async () => {
    const [names] = (await call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'ListNames',
      '', [])).body;
    const players = names.filter((name) => name.startsWith('org.mpris.MediaPlayer2.'));
    const replies = await Promise.all(players.map((name) => call(name, '/org/mpris/MediaPlayer2',
      'org.freedesktop.DBus.Properties', 'GetAll', 's', ['org.mpris.MediaPlayer2.Player'])));
    if (replies.length !== playerCount) throw new Error(`the client saw ${replies.length} players`);
  };
  return { read, close: () => bus.disconnect() };
}

async function measure(title, startPlayers) {
  const fixture = await mprisFixture();
  const dir = sharedFolder();
  let players = [];
  try {
    players = await startPlayers(fixture, dir);
    const { getSessions } = fixture.addon;
    const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: fixture.bus.address };
    const results = [];
    results.push(perRead('velmora getSessions()', 2000, () => {
      if (getSessions().length !== playerCount) throw new Error('velmora saw another number of players');
    }));
    results.push(perRead('playerctl -a metadata', 20, () => execFileSync('playerctl', ['-a', 'metadata'], { env })));
    const client = await persistentClient(fixture.bus.address);
    results.push(await perReadAsync('dbus-next, one connection', 200, client.read));
    client.close();

    const ours = results[0].ms;
    console.log(`\n${title}:`);
    console.log('| reader | ms per read | velmora is faster by |');
    console.log('|---|---:|---:|');
    for (const { label, ms } of results) {
      console.log(`| ${label} | ${ms.toFixed(3)} | ${label.startsWith('velmora') ? '' : `${(ms / ours).toFixed(0)}×`} |`);
    }
  } finally {
    for (const player of players) await player.stop();
    await fixture.teardown();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function main() {
  await measure(`${playerCount} scripted players (velmora also reads 32 KiB of cover art from each)`, scriptedPlayers);
  if (hasCommand('mpv')) await measure(`${playerCount} mpv instances playing tagged songs`, mpvPlayers);
  else console.log('mpv is not installed: the round over mpv instances is left out');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
