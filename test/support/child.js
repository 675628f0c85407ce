'use strict';

// Runs a script in a fresh Node.js process with a time limit, so that a test can load a module anew (a fresh
// registration), crash it, or watch it exit. The child inherits VELMORA_TEST_BUILD and the sanitizer settings
// of the environment.
const { spawn } = require('node:child_process');

const { scaled } = require('./timing.js');

// Resolves with {code, signal, stdout, stderr, timedOut}. `args` are passed to the script; `env` is merged over
// process.env; `timeoutMs` is scaled for slow runs (test/support/timing.js).
function runNode(script, { args = [], env = {}, timeoutMs = 20000, nodeArgs = [] } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [...nodeArgs, script, ...args], {
      env: { ...process.env, ...env },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let stdout = '';
    let stderr = '';
    let timedOut = false;
    child.stdout.setEncoding('utf8').on('data', (chunk) => { stdout += chunk; });
    child.stderr.setEncoding('utf8').on('data', (chunk) => { stderr += chunk; });
    const timer = setTimeout(() => {
      timedOut = true;
      child.kill('SIGKILL');
    }, scaled(timeoutMs));
    child.on('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
    child.on('close', (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal, stdout, stderr, timedOut });
    });
  });
}

// Runs a script that prints one JSON document as its last line of output, and returns that document. Throws
// with the child's output when it fails, times out or prints no JSON.
async function runNodeForJson(script, options) {
  const result = await runNode(script, options);
  const lines = result.stdout.trim().split('\n');
  const last = lines[lines.length - 1];
  if (result.timedOut || result.code !== 0 || !last) {
    throw new Error(`child ${script} failed (code ${result.code}, signal ${result.signal}, ` +
      `timed out ${result.timedOut})\nstdout:\n${result.stdout}\nstderr:\n${result.stderr}`);
  }
  return JSON.parse(last);
}

module.exports = { runNode, runNodeForJson };
