'use strict';

// What a scripted MPRIS player publishes, as the product build reports it: metadata read tolerantly (real
// players publish the same keys with different types), values of a wrong type read as absent, cover art only
// from local regular files and data: URLs, statuses, and positions extrapolated between signals.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { mprisFixture } = require('../support/mpris/fixture.js');
const { waitFor } = require('../support/wait_for.js');

let fixture;
let player;
let dir;
let caseNumber = 0;

before(async () => {
  fixture = await mprisFixture();
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-art-'));
  player = await fixture.startPlayer('scripted');
});

after(async () => {
  await fixture?.teardown();
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

// Publishes `entries` with a marker album of its own and waits until the session shows the marker, so that
// what the test then reads comes from this very Metadata. Gives the session.
async function publish(entries) {
  const marker = `case ${++caseNumber}`;
  await player.send({ op: 'metadata', entries: [['xesam:album', 's', marker], ...entries] });
  return fixture.session('scripted', (session) => session.media.albumTitle === marker, marker);
}

test('every field of the session comes from the player, with exact values', async () => {
  const art = Buffer.from('\x89PNG\r\n\x1a\n exact bytes of cover art', 'latin1');
  const artFile = path.join(dir, 'cover art #1.png');
  fs.writeFileSync(artFile, art);
  await player.send({ op: 'status', value: 'Paused' });
  await player.send({ op: 'seeked', value: 42_500_000 });
  const session = await publish([
    ['xesam:title', 's', 'Ünïcode title ♫'],
    ['xesam:artist', 'as', ['First', 'Second']],
    ['xesam:albumArtist', 'as', ['Band']],
    ['xesam:genre', 'as', ['Rock', 'Jazz, Fusion']],
    ['xesam:trackNumber', 'i', 7],
    ['mpris:length', 'x', '215000000'],
    ['mpris:artUrl', 's', `file://${artFile.replace(/ /g, '%20').replace(/#/g, '%23')}`],
    ['mpris:trackid', 'o', '/org/velmora/track/1'],
    ['xesam:unknownKey', 's', 'ignored'],
  ]);
  const { lastUpdatedTime, ...rest } = session;
  assert.deepEqual(rest, {
    sourceAppId: 'scripted',
    media: {
      title: 'Ünïcode title ♫',
      artist: 'First, Second',
      albumTitle: `case ${caseNumber}`,
      albumArtist: 'Band',
      genres: ['Rock', 'Jazz, Fusion'],
      albumTrackCount: 0,
      trackNumber: 7,
      thumbnail: art,
    },
    playback: { playbackStatus: 5, playbackType: 0 },
    timeline: { position: 42.5, duration: 215 },
  });
  assert.ok(Math.abs(lastUpdatedTime - Date.now()) < 60_000);
  assert.deepEqual(fixture.addon.getSessions().map((s) => s.sourceAppId), ['scripted']);
});

test('metadata is read as real players publish it; values of a wrong type read as absent', async (t) => {
  const cases = [
    { name: 'artist and genre as single strings', entries: [['xesam:artist', 's', 'Solo'], ['xesam:genre', 's', 'Pop']],
      expect: { artist: 'Solo', genres: ['Pop'] } },
    { name: 'track number as a double', entries: [['xesam:trackNumber', 'd', 4.0]], expect: { trackNumber: 4 } },
    { name: 'track number and count as text under the lower-case key', entries: [['xesam:tracknumber', 's', '3/12']],
      expect: { trackNumber: 3, albumTrackCount: 12 } },
    { name: 'length as unsigned 64 bits', entries: [['mpris:length', 't', '90000000']], duration: 90 },
    { name: 'length as unsigned 32 bits', entries: [['mpris:length', 'u', 30000000]], duration: 30 },
    { name: 'title as a number', entries: [['xesam:title', 'i', 5]], expect: { title: '' } },
    { name: 'artist as a list of numbers', entries: [['xesam:artist', 'ai', [1, 2]]], expect: { artist: '' } },
    { name: 'genres as a boolean', entries: [['xesam:genre', 'b', true]], expect: { genres: [] } },
    { name: 'track number as text under the standard key', entries: [['xesam:trackNumber', 's', '9']],
      expect: { trackNumber: 0 } },
    { name: 'negative track number', entries: [['xesam:trackNumber', 'i', -3]], expect: { trackNumber: 0 } },
    { name: 'length as text', entries: [['mpris:length', 's', '1000']], duration: 0 },
    { name: 'art URL as a number', entries: [['mpris:artUrl', 'i', 1]], expect: { thumbnail: undefined } },
  ];
  for (const { name, entries, expect = {}, duration } of cases) {
    await t.test(name, async () => {
      const session = await publish(entries);
      for (const [key, value] of Object.entries(expect)) assert.deepEqual(session.media[key], value, key);
      if (duration !== undefined) assert.equal(session.timeline.duration, duration);
    });
  }
});

test('a huge title and a huge artist list arrive whole', async () => {
  const title = 'ä♫𝄞'.repeat(100_000);
  const artists = Array.from({ length: 2000 }, (_, i) => `Artist ${i}`);
  const session = await publish([['xesam:title', 's', title], ['xesam:artist', 'as', artists]]);
  assert.equal(session.media.title, title);
  assert.equal(session.media.artist, artists.join(', '));
});

test('cover art comes only from regular local files and data: URLs, at most 1 MiB of it', async (t) => {
  const small = path.join(dir, 'small.jpg');
  fs.writeFileSync(small, Buffer.from([0xff, 0xd8, 0xff, 0xe0, 1, 2, 3]));
  const accented = path.join(dir, 'café 50%.jpg');
  fs.writeFileSync(accented, 'accented name');
  const big = path.join(dir, 'big.png');
  const bigBytes = Buffer.alloc(5 * 1024 * 1024);
  for (let i = 0; i < bigBytes.length; i++) bigBytes[i] = (i * 7) & 0xff;
  fs.writeFileSync(big, bigBytes);
  const fifo = path.join(dir, 'art.fifo');
  execFileSync('mkfifo', [fifo]);
  const link = path.join(dir, 'zero.png');
  fs.symlinkSync('/dev/zero', link);
  const empty = path.join(dir, 'empty.png');
  fs.writeFileSync(empty, '');
  const vanished = path.join(dir, 'vanished.png');
  fs.writeFileSync(vanished, 'gone soon');

  let requests = 0;
  const server = http.createServer((request, response) => {
    requests++;
    response.end('remote art');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  t.after(() => server.close());
  const remote = `http://127.0.0.1:${server.address().port}/art.png`;

  const cases = [
    { name: 'a local file', url: `file://${small}`, bytes: fs.readFileSync(small) },
    { name: 'a local file named with localhost', url: `file://localhost${small}`, bytes: fs.readFileSync(small) },
    { name: 'a percent-encoded UTF-8 name', url: `file://${dir}/caf%C3%A9%2050%25.jpg`,
      bytes: Buffer.from('accented name') },
    { name: 'a malformed escape', url: `file://${dir}/caf%C3%A9%2050%2.jpg` },
    { name: 'an encoded NUL', url: `file://${small}%00.png` },
    { name: 'a 5 MB file gives its first MiB', url: `file://${big}`, bytes: bigBytes.subarray(0, 1048576) },
    { name: 'a data: URL in base64', url: `data:image/png;base64,${Buffer.from('PNGDATA').toString('base64')}`,
      bytes: Buffer.from('PNGDATA') },
    { name: 'a FIFO', url: `file://${fifo}` },
    { name: 'a directory', url: `file://${dir}` },
    { name: '/dev/zero', url: 'file:///dev/zero' },
    { name: 'a link to /dev/zero', url: `file://${link}` },
    { name: 'an empty file', url: `file://${empty}` },
    { name: 'a missing file', url: `file://${path.join(dir, 'missing.png')}` },
    { name: 'a remote URL', url: remote },
    { name: 'a file on another host', url: `file://otherhost${small}` },
    { name: 'a relative path', url: 'file:small.jpg' },
  ];
  for (const { name, url, bytes } of cases) {
    await t.test(name, async () => {
      const session = await publish([['mpris:artUrl', 's', url]]);
      if (bytes) assert.ok(session.media.thumbnail?.equals(bytes), 'the bytes of the art');
      else assert.equal('thumbnail' in session.media, false);
    });
  }
  await t.test('a file removed after it was published', async () => {
    await publish([['mpris:artUrl', 's', `file://${vanished}`]]);
    assert.equal(fixture.addon.getSessionById('scripted').media.thumbnail.toString(), 'gone soon');
    fs.unlinkSync(vanished);
    assert.equal('thumbnail' in fixture.addon.getSessionById('scripted').media, false);
  });
  assert.equal(requests, 0, 'no remote URL is ever fetched');
});

test('playback status codes', async (t) => {
  for (const [status, code] of [['Playing', 4], ['Paused', 5], ['Stopped', 3]]) {
    await t.test(status, async () => {
      await player.send({ op: 'status', value: status });
      await fixture.session('scripted', (s) => s.playback.playbackStatus === code, status);
    });
  }
});

test('properties of a wrong type leave what was known', async () => {
  await player.send({ op: 'status', value: 'Paused' });
  const known = await publish([['xesam:title', 's', 'Known title'], ['mpris:length', 'x', '100000000']]);
  assert.equal(known.playback.playbackStatus, 5);
  await player.send({ op: 'properties', entries: [['PlaybackStatus', 'i', 4], ['Rate', 's', 'fast'],
    ['Metadata', 's', 'not a dictionary'], ['Position', 's', '0']] });
  // Right after, in the same order: a valid change shows that the wrong ones have been read.
  const after = await publish([['xesam:title', 's', 'Known title'], ['mpris:length', 'x', '100000000']]);
  assert.equal(after.playback.playbackStatus, 5);
  assert.equal(after.media.title, 'Known title');
  assert.equal(after.timeline.position, known.timeline.position);
});

test('positions: kept from Seeked, extrapolated by Rate while playing, frozen while paused', async () => {
  await publish([['mpris:length', 'x', '600000000']]);
  await player.send({ op: 'status', value: 'Paused' });
  await fixture.session('scripted', (s) => s.playback.playbackStatus === 5, 'Paused');
  await player.send({ op: 'seeked', value: 10_000_000 });
  await fixture.session('scripted', (s) => s.timeline.position === 10, 'position 10 s');
  assert.equal(fixture.addon.getSessionById('scripted').timeline.position, 10, 'no drift while paused');

  // Playing at rate 2 from 10 s: the answer to the position read after the status change is 10 s too.
  await player.send({ op: 'rate', value: 2 });
  await player.send({ op: 'position', value: 10_000_000 });
  const sent = Date.now();
  await player.send({ op: 'status', value: 'Playing' });
  await fixture.session('scripted', (s) => s.playback.playbackStatus === 4, 'Playing');
  // The addon took its sample before this moment and after `sent`.
  const seen = Date.now();
  await waitFor(() => Date.now() - seen >= 500, 5000, 'half a second to pass');
  const readStart = Date.now();
  const { position } = fixture.addon.getSessionById('scripted').timeline;
  const readEnd = Date.now();
  const low = 10 + (2 * (readStart - seen)) / 1000 - 0.1;
  const high = 10 + (2 * (readEnd - sent)) / 1000 + 0.1;
  assert.ok(position >= low && position <= high, `position ${position} within [${low}, ${high}]`);
  await player.send({ op: 'rate', value: 1 });
  await player.send({ op: 'status', value: 'Paused' });
  await fixture.session('scripted', (s) => s.playback.playbackStatus === 5, 'Paused');
});
