#!/usr/bin/env node
'use strict';

// velmora: prints the media sessions of this machine.
//   velmora               the current session and every session, as a table
//   velmora --json        every session object, as a JSON array (cover art as its length in bytes)
//   velmora --follow      every event as one JSON line, until interrupted (Ctrl-C ends it cleanly)
//   velmora --cover FILE  writes the current session's cover art to FILE
// Where the sessions cannot be read (on Linux: no D-Bus session bus) it says why in one line and exits 1.
const fs = require('node:fs');
const path = require('node:path');

const usage = 'usage: velmora [--json] [--follow] [--cover FILE]';

function parseArguments(argv) {
  const options = { json: false, follow: false, cover: null };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--json') options.json = true;
    else if (arg === '--follow') options.follow = true;
    else if (arg === '--cover' && i + 1 < argv.length) options.cover = argv[++i];
    else if (arg === '--help' || arg === '-h') options.help = true;
    else return { error: `unknown argument ${arg}` };
  }
  return options;
}

function fail(message) {
  console.error(`velmora: ${message}`);
  process.exit(1);
}

// Cover art as its length: a Buffer of a MiB is no use on a terminal.
function summarised(value) {
  return JSON.stringify(value, (key, item) => {
    if (key === 'thumbnail' && item && item.type === 'Buffer') return item.data.length;
    return item;
  });
}

const statusNames = ['closed', 'opened', 'changing', 'stopped', 'playing', 'paused'];

function clock(seconds) {
  const whole = Math.max(0, Math.floor(seconds));
  const hours = Math.floor(whole / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  const rest = String(whole % 60).padStart(2, '0');
  return hours > 0 ? `${hours}:${String(minutes).padStart(2, '0')}:${rest}` : `${minutes}:${rest}`;
}

// Fits one line of text into a column: no control characters, at most `width` characters.
function cell(text, width) {
  const plain = String(text).replace(/[\u0000-\u001f\u007f]/g, ' ');
  const characters = Array.from(plain);
  return characters.length > width ? `${characters.slice(0, width - 1).join('')}…` : plain;
}

function table(sessions, current) {
  if (sessions.length === 0) return 'No media sessions.';
  const header = ['', 'app', 'title', 'artist', 'album', 'status', 'position'];
  const rows = sessions.map((session) => [
    current && current.sourceAppId === session.sourceAppId ? '*' : '',
    cell(session.sourceAppId, 32),
    cell(session.media.title, 40),
    cell(session.media.artist, 30),
    cell(session.media.albumTitle, 30),
    statusNames[session.playback.playbackStatus] ?? 'unknown',
    `${clock(session.timeline.position)}/${clock(session.timeline.duration)}`,
  ]);
  const widths = header.map((title, column) =>
    Math.max(Array.from(title).length, ...rows.map((row) => Array.from(row[column]).length)));
  const line = (row) => row.map((text, column) => text + ' '.repeat(widths[column] - Array.from(text).length))
    .join('  ').trimEnd();
  return [line(header), ...rows.map(line)].join('\n');
}

function follow(Velmora) {
  const monitor = new Velmora();
  const print = (event) => (error, payload) => {
    if (error) console.log(summarised({ event, error: { code: error.code, message: error.message } }));
    else console.log(summarised({ event, payload }));
  };
  monitor.onSessionAdded(print('sessionAdded'));
  monitor.onSessionRemoved(print('sessionRemoved'));
  monitor.onCurrentSessionChanged(print('currentSessionChanged'));
  monitor.onMediaPropertiesChanged(print('mediaPropertiesChanged'));
  monitor.onPlaybackInfoChanged(print('playbackInfoChanged'));
  monitor.onTimelinePropertiesChanged(print('timelinePropertiesChanged'));
  const stop = () => {
    monitor.destroy();
    process.exitCode = 0;
  };
  process.once('SIGINT', stop);
  process.once('SIGTERM', stop);
  monitor.initialize();
}

function main() {
  const options = parseArguments(process.argv.slice(2));
  if (options.error) fail(`${options.error}\n${usage}`);
  if (options.help) {
    console.log(usage);
    return;
  }
  let addon;
  try {
    addon = require(path.join(__dirname, '..', 'index.js'));
  } catch (error) {
    fail(`cannot load the addon: ${error.message}`);
  }
  try {
    if (options.follow) {
      follow(addon.Velmora);
      return;
    }
    const current = addon.getCurrentSession();
    if (options.cover !== null) {
      if (!current) fail('there is no current session');
      if (!current.media.thumbnail) fail(`${current.sourceAppId} has no cover art`);
      fs.writeFileSync(options.cover, current.media.thumbnail);
      console.log(`${options.cover}: ${current.media.thumbnail.length} bytes of cover art from ${current.sourceAppId}`);
      return;
    }
    const sessions = addon.getSessions();
    if (options.json) console.log(summarised(sessions));
    else console.log(table(sessions, current));
  } catch (error) {
    fail(error.message.split('\n')[0]);
  }
}

main();
