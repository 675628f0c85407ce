'use strict';

// The velmora command line over a scripted player: the table, --json, --cover, --follow until SIGINT, and the
// one-line failure without a session bus.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFile, spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { mprisFixture, repoRoot } = require('../support/mpris/fixture.js');
const { waitFor } = require('../support/wait_for.js');

const cli = path.join(repoRoot, 'bin', 'velmora.js');
let fixture;
let player;
let dir;

function run(args, env = process.env) {
  return new Promise((resolve) => {
    execFile(process.execPath, [cli, ...args], { env }, (error, stdout, stderr) =>
      resolve({ code: error ? error.code : 0, stdout, stderr }));
  });
}

before(async () => {
  fixture = await mprisFixture();
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-cli-'));
  fs.writeFileSync(path.join(dir, 'art.png'), 'cover bytes');
  player = await fixture.startPlayer('cliplayer');
  await player.send({ op: 'metadata', entries: [['xesam:title', 's', 'Table Song'], ['xesam:artist', 's', 'Cli Artist'],
    ['xesam:album', 's', 'Cli Album'], ['mpris:length', 'x', '185000000'],
    ['mpris:artUrl', 's', `file://${dir}/art.png`]] });
  await player.send({ op: 'seeked', value: 65_000_000 });
  await player.send({ op: 'status', value: 'Paused' });
  await fixture.session('cliplayer', (s) => s.playback.playbackStatus === 5 && s.timeline.position === 65, 'paused');
});

after(async () => {
  await fixture?.teardown();
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

test('the table shows the current session and every session', async () => {
  const { code, stdout } = await run([]);
  assert.equal(code, 0);
  const lines = stdout.trimEnd().split('\n');
  assert.match(lines[0], /^\s+app\s+title\s+artist\s+album\s+status\s+position$/);
  assert.match(lines[1], /^\*\s+cliplayer\s+Table Song\s+Cli Artist\s+Cli Album\s+paused\s+1:05\/3:05$/);
});

test('--json prints the session objects, cover art as its length', async () => {
  const { code, stdout } = await run(['--json']);
  assert.equal(code, 0);
  const [session] = JSON.parse(stdout);
  assert.equal(session.sourceAppId, 'cliplayer');
  assert.equal(session.media.thumbnail, 'cover bytes'.length);
});

test('--cover writes the current session\'s cover art', async () => {
  const file = path.join(dir, 'out.png');
  const { code } = await run(['--cover', file]);
  assert.equal(code, 0);
  assert.equal(fs.readFileSync(file, 'utf8'), 'cover bytes');
});

test('--follow prints each event as a JSON line and ends cleanly on SIGINT', async () => {
  const child = spawn(process.execPath, [cli, '--follow'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const lines = [];
  let text = '';
  child.stdout.on('data', (chunk) => {
    text += chunk;
    const parts = text.split('\n');
    text = parts.pop();
    lines.push(...parts.map((line) => JSON.parse(line)));
  });
  await waitFor(() => lines.some((l) => l.event === 'sessionAdded'), 10000, 'the session present');
  await player.send({ op: 'metadata', entries: [['xesam:title', 's', 'Followed']] });
  await waitFor(() => lines.some((l) => l.event === 'mediaPropertiesChanged' &&
    l.payload.mediaProps.title === 'Followed'), 10000, 'the media event');
  child.kill('SIGINT');
  assert.deepEqual(await exited, { code: 0, signal: null });
  assert.equal(lines[0].payload.sourceAppId, 'cliplayer');
});

test('without a session bus it says so in one line and exits non-zero', async () => {
  const env = { ...process.env };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  delete env.XDG_RUNTIME_DIR;
  for (const args of [[], ['--json'], ['--follow']]) {
    const { code, stdout, stderr } = await run(args, env);
    assert.equal(code, 1, args.join(' '));
    assert.equal(stdout, '');
    assert.equal(stderr, 'velmora: No D-Bus session bus: DBUS_SESSION_BUS_ADDRESS is not set (0x80070426)\n');
  }
});
