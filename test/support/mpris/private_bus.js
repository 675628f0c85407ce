'use strict';

// A private D-Bus session bus for one test file: a dbus-daemon of its own, with a configuration that has no
// service directories (nothing is ever auto-started; a test of activation may name one) and that admits every
// local user (so that a player run as
// an unprivileged user can join). The daemon and its folder are removed by stop(), and at the latest when the
// test process exits.
const { execFile, spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { scaled } = require('../timing.js');

const configuration = (socketDir, serviceDir) => `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=${socketDir}</listen>
  <auth>EXTERNAL</auth>
${serviceDir ? `  <servicedir>${serviceDir}</servicedir>\n` : ''}  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`;

const running = new Set();
process.on('exit', () => {
  for (const bus of running) bus.kill();
});

function hasDbusDaemon() {
  return (process.env.PATH || '').split(path.delimiter).some((dir) => {
    try {
      fs.accessSync(path.join(dir, 'dbus-daemon'), fs.constants.X_OK);
      return true;
    } catch {
      return false;
    }
  });
}

async function startPrivateBus({ serviceDir = null } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-bus-'));
  // Readable by every user: a player run as another user reaches the socket through it.
  fs.chmodSync(dir, 0o755);
  const configFile = path.join(dir, 'bus.conf');
  fs.writeFileSync(configFile, configuration(dir, serviceDir));
  const daemon = spawn('dbus-daemon', ['--nofork', `--config-file=${configFile}`, '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const exited = new Promise((resolve) => daemon.once('exit', resolve));
  const bus = {
    dir,
    address: '',
    // Whether a name has an owner on this bus, asked with dbus-send.
    hasOwner(name) {
      const args = [`--bus=${bus.address}`, '--print-reply=literal', '--dest=org.freedesktop.DBus',
        '/org/freedesktop/DBus', 'org.freedesktop.DBus.NameHasOwner', `string:${name}`];
      return new Promise((resolve) => {
        execFile('dbus-send', args, (error, stdout) => resolve(!error && /true/.test(stdout)));
      });
    },
    kill() {
      if (daemon.exitCode === null && daemon.signalCode === null) daemon.kill('SIGKILL');
      fs.rmSync(dir, { recursive: true, force: true });
    },
    async stop() {
      running.delete(bus);
      if (daemon.exitCode === null && daemon.signalCode === null) daemon.kill('SIGTERM');
      await exited;
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
  running.add(bus);
  bus.address = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('dbus-daemon printed no address')), scaled(10000));
    daemon.stdout.on('data', (chunk) => {
      text += chunk;
      const newline = text.indexOf('\n');
      if (newline >= 0) {
        clearTimeout(timer);
        resolve(text.slice(0, newline).trim());
      }
    });
    daemon.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`dbus-daemon exited with ${code}`));
    });
  });
  return bus;
}

module.exports = { startPrivateBus, hasDbusDaemon };
