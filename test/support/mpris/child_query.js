'use strict';

// Runs query_in_child.js: a fresh process whose first getSessions() starts the addon's bus reading anew.
const { spawn } = require('node:child_process');
const path = require('node:path');

function childQuery(env) {
  const child = spawn(process.execPath, [path.join(__dirname, 'query_in_child.js')], {
    env, stdio: ['pipe', 'pipe', 'inherit'],
  });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  let text = '';
  const lines = [];
  let waiter = null;
  child.stdout.on('data', (chunk) => {
    text += chunk;
    let newline;
    while ((newline = text.indexOf('\n')) >= 0) {
      lines.push(text.slice(0, newline));
      text = text.slice(newline + 1);
      waiter?.();
    }
  });
  const nextLine = () => new Promise((resolve) => {
    const take = () => {
      if (lines.length === 0) return false;
      waiter = null;
      resolve(lines.shift());
      return true;
    };
    if (!take()) waiter = take;
  });
  return {
    ready: nextLine(),
    // Starts the read; resolves with its JSON result.
    async query() {
      child.stdin.write('go\n');
      const result = JSON.parse(await nextLine());
      await exited;
      return result;
    },
    kill() {
      child.kill('SIGKILL');
    },
  };
}

module.exports = { childQuery };
