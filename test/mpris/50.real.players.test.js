'use strict';

// mpv (with mpv-mpris) and VLC, playing tagged songs with cover art made by the test, read by the product
// build and cross-checked against playerctl reading the same players.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFile } = require('node:child_process');
const fs = require('node:fs');
const { mprisFixture } = require('../support/mpris/fixture.js');
const { hasCommand, sharedFolder, makeTaggedSong, startMpv, startVlc } = require('../support/mpris/real_players.js');
const { artBytes } = require('../support/mpris/art_url.js');
const { waitFor } = require('../support/wait_for.js');

const tools = ['mpv', 'vlc', 'playerctl', 'ffmpeg', 'convert', 'setpriv'];
const missing = tools.filter((tool) => !hasCommand(tool)) .concat(fs.existsSync('/etc/mpv/scripts/mpris.so') ||
  fs.existsSync('/usr/lib/mpv-mpris/mpris.so') ? [] : ['mpv-mpris']);
if (missing.length > 0 && process.env.CI === 'true') throw new Error(`missing for the real players: ${missing}`);
const skip = missing.length > 0 ? `missing: ${missing.join(', ')}` : false;

let fixture;
let dir;
let mpv;
let vlc;

const mpvTags = { title: 'Tone for mpv', artist: 'The Sines', album: 'Test Signals', genre: 'Electronic' };
const vlcTags = { title: 'Tone for VLC', artist: 'Other Sines', album: 'More Signals', genre: 'Ambient', track: '5/9' };

// What playerctl reads from every player: one line per player.
function playerctl() {
  const format = '{{playerName}}\t{{xesam:title}}\t{{xesam:artist}}\t{{status}}\t{{position}}\t{{mpris:artUrl}}';
  return new Promise((resolve, reject) => {
    execFile('playerctl', ['-a', 'metadata', '--format', format],
      { env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: fixture.bus.address } }, (error, stdout) => {
        if (error) return reject(error);
        resolve(stdout.trimEnd().split('\n').map((line) => {
          const [name, title, artist, status, position, artUrl] = line.split('\t');
          return { name, title, artist, status, position: Number(position) / 1e6, artUrl };
        }));
      });
  });
}

before(async () => {
  if (skip) return;
  fixture = await mprisFixture();
  dir = sharedFolder();
  const mpvSong = makeTaggedSong(dir, 'mpv-song', mpvTags, 'navy');
  const vlcSong = makeTaggedSong(dir, 'vlc-song', vlcTags, 'darkred');
  mpv = await startMpv(mpvSong, fixture.bus.address, dir);
  vlc = startVlc(vlcSong, fixture.bus.address, dir);
});

after(async () => {
  await mpv?.stop();
  await vlc?.stop();
  await fixture?.teardown();
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

test('mpv: its tags, its cover art, and a position set over its IPC', { skip }, async () => {
  const playing = await fixture.session('mpv', (s) => s.media.title === mpvTags.title && s.playback.playbackStatus === 4,
    'playing its song');
  assert.equal(playing.media.artist, mpvTags.artist);
  assert.equal(playing.media.albumTitle, mpvTags.album);
  assert.deepEqual(playing.media.genres, [mpvTags.genre]);
  assert.ok(Math.abs(playing.timeline.duration - 30) < 0.5, `duration ${playing.timeline.duration}`);
  assert.ok(playing.media.thumbnail?.length > 0, 'cover art');

  await mpv.command('set_property', 'pause', true);
  await fixture.session('mpv', (s) => s.playback.playbackStatus === 5, 'paused');
  await mpv.command('seek', 12.5, 'absolute+exact');
  // The seek lands a little later, on a frame boundary near 12.5 s, and mpv says where meanwhile: wait until
  // mpv and the session agree.
  await waitFor(async () => {
    const { data: timePos } = await mpv.command('get_property', 'time-pos');
    const { position } = fixture.addon.getSessionById('mpv').timeline;
    return Math.abs(timePos - 12.5) < 0.5 && Math.abs(position - timePos) < 0.1;
  }, 10000, 'the session to agree with mpv near 12.5 s');
});

test('VLC, run as an unprivileged user: its tags, track number and cover art', { skip }, async () => {
  const playing = await fixture.session('vlc', (s) => s.media.title === vlcTags.title && s.playback.playbackStatus === 4,
    'playing its song');
  assert.equal(playing.media.artist, vlcTags.artist);
  assert.equal(playing.media.albumTitle, vlcTags.album);
  assert.deepEqual(playing.media.genres, [vlcTags.genre]);
  assert.equal(playing.media.trackNumber, 5);
  await fixture.session('vlc', (s) => s.media.thumbnail?.length > 0, 'cover art');
});

test('titles, artists, statuses, positions and cover art agree with playerctl', { skip }, async () => {
  // Both paused, so that positions stand still while the two readers look.
  await mpv.command('set_property', 'pause', true);
  await new Promise((resolve, reject) => execFile('playerctl', ['-p', 'vlc', 'pause'],
    { env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: fixture.bus.address } }, (e) => (e ? reject(e) : resolve())));
  for (const name of ['mpv', 'vlc']) await fixture.session(name, (s) => s.playback.playbackStatus === 5, 'paused');
  const theirs = await playerctl();
  const ours = fixture.addon.getSessions();
  assert.deepEqual(ours.map((s) => s.sourceAppId).sort(), theirs.map((p) => p.name).sort());
  for (const player of theirs) {
    const session = ours.find((s) => s.sourceAppId === player.name);
    assert.equal(session.media.title, player.title, `${player.name} title`);
    assert.equal(session.media.artist, player.artist, `${player.name} artist`);
    assert.equal(player.status, 'Paused');
    assert.ok(Math.abs(session.timeline.position - player.position) < 0.25,
      `${player.name} position ${session.timeline.position} against ${player.position}`);
    const expected = artBytes(player.artUrl);
    assert.ok(expected && session.media.thumbnail.equals(expected), `${player.name} cover art from ${player.artUrl}`);
  }
});
