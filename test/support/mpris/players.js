'use strict';

// Scripted players (scripted_player.js) run as child processes on a private bus. Each is killed when the test
// process exits, whatever happened.
const { fork } = require('node:child_process');
const path = require('node:path');

const children = new Set();
process.on('exit', () => {
  for (const child of children) child.kill('SIGKILL');
});

function startScriptedPlayer(name, busAddress) {
  const child = fork(path.join(__dirname, 'scripted_player.js'), [name], {
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: busAddress },
    stdio: ['ignore', 'inherit', 'inherit', 'ipc'],
  });
  children.add(child);
  const exited = new Promise((resolve) => child.once('exit', resolve));
  let nextId = 1;
  const waiting = new Map();
  child.on('message', (message) => {
    const resolve = waiting.get(message.done);
    if (resolve) {
      waiting.delete(message.done);
      resolve();
    }
  });
  return {
    name,
    sourceAppId: name,
    pid: child.pid,
    exited,
    // Resolves once the player has sent the signal the command causes.
    send(command) {
      const id = nextId++;
      return new Promise((resolve) => {
        waiting.set(id, resolve);
        child.send({ ...command, id });
      });
    },
    stopAnswering() {
      child.kill('SIGSTOP');
    },
    resumeAnswering() {
      child.kill('SIGCONT');
    },
    async stop() {
      children.delete(child);
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
      await exited;
    },
  };
}

module.exports = { startScriptedPlayer };
