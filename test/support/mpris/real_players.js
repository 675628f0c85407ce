'use strict';

// Real players on a private bus, playing small tagged media files with cover art made here: mpv with Debian's
// mpv-mpris plugin, scripted over its JSON IPC socket, and VLC, which refuses to run as root and so runs as the
// user nobody (the private bus admits every user). Each is killed when the test process exits.
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { waitFor } = require('../wait_for.js');
const { findExecutable } = require('../../../scripts/toolchain.js');

const children = new Set();
process.on('exit', () => {
  for (const child of children) child.kill('SIGKILL');
});

const nobody = 65534;

const hasCommand = (name) => findExecutable([name]) !== '';

// A folder every user can read, for the media and VLC's home.
function sharedFolder() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-media-'));
  fs.chmodSync(dir, 0o755);
  return dir;
}

// A 30 s tone as MP3 with ID3 tags and an embedded cover (a PNG drawn by ImageMagick), in a folder of its own
// that also holds the picture as cover.png: players that look for a folder's picture (mpv-mpris) find it there.
function makeTaggedSong(dir, name, tags, colour) {
  const folder = path.join(dir, name);
  fs.mkdirSync(folder, { mode: 0o755 });
  const cover = path.join(folder, 'cover.png');
  execFileSync('convert', ['-size', '96x96', `xc:${colour}`, '-fill', 'white', '-draw', 'circle 48,48 48,20', cover]);
  fs.chmodSync(cover, 0o644);
  const song = path.join(folder, `${name}.mp3`);
  const metadata = Object.entries(tags).flatMap(([key, value]) => ['-metadata', `${key}=${value}`]);
  execFileSync('ffmpeg', ['-loglevel', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=440:duration=30', '-i', cover,
    '-map', '0:a', '-map', '1:v', '-c:a', 'libmp3lame', '-c:v', 'png', '-disposition:v', 'attached_pic',
    '-id3v2_version', '3', ...metadata, song]);
  fs.chmodSync(song, 0o644);
  return song;
}

function track(child) {
  children.add(child);
  const exited = new Promise((resolve) => child.once('exit', resolve));
  return {
    async stop() {
      children.delete(child);
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
      await exited;
    },
  };
}

// mpv playing `song`, with a command(...) that sends one JSON IPC command and resolves with its answer.
async function startMpv(song, busAddress, dir) {
  const socket = path.join(dir, 'mpv.sock');
  const child = spawn('mpv', ['--ao=null', '--vo=null', '--idle=yes', '--no-terminal', `--input-ipc-server=${socket}`,
    song], { env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: busAddress }, stdio: 'ignore' });
  const tracked = track(child);
  await waitFor(() => fs.existsSync(socket), 10000, 'the mpv IPC socket');
  const connection = net.createConnection(socket);
  await new Promise((resolve, reject) => {
    connection.once('connect', resolve);
    connection.once('error', reject);
  });
  let nextId = 1;
  const waiting = new Map();
  let text = '';
  connection.on('data', (chunk) => {
    text += chunk;
    const lines = text.split('\n');
    text = lines.pop();
    for (const line of lines) {
      const reply = JSON.parse(line);
      if (reply.request_id && waiting.has(reply.request_id)) {
        waiting.get(reply.request_id)(reply);
        waiting.delete(reply.request_id);
      }
    }
  });
  return {
    command(...args) {
      const id = nextId++;
      return new Promise((resolve) => {
        waiting.set(id, resolve);
        connection.write(`${JSON.stringify({ command: args, request_id: id })}\n`);
      });
    },
    async stop() {
      connection.destroy();
      await tracked.stop();
    },
  };
}

// VLC playing `song` as the user nobody, with its home in `dir`.
function startVlc(song, busAddress, dir) {
  const home = path.join(dir, 'vlc-home');
  fs.mkdirSync(home, { recursive: true });
  fs.chownSync(home, nobody, nobody);
  const child = spawn('setpriv', [`--reuid=${nobody}`, `--regid=${nobody}`, '--clear-groups', '--', 'vlc', '-I', 'dummy',
    '-A', 'dummy', '-V', 'dummy', '--no-video-title-show', song], {
    env: { PATH: process.env.PATH, HOME: home, DBUS_SESSION_BUS_ADDRESS: busAddress }, stdio: 'ignore',
  });
  return track(child);
}

module.exports = { hasCommand, sharedFolder, makeTaggedSong, startMpv, startVlc };
