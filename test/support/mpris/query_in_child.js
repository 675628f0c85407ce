'use strict';

// Run as a child process: prints 'ready', then, on a line on stdin, reads getSessions() from the product build
// (whose first read connects to the bus named by DBUS_SESSION_BUS_ADDRESS) and prints one JSON line:
// { ms, ids } or { ms, error, code }.
const path = require('node:path');
const addon = require(process.env.VELMORA_PRODUCT_ADDON ||
  path.join(__dirname, '..', '..', '..', 'build', 'Release', 'velmora.node'));

process.stdin.once('data', () => {
  const started = Date.now();
  try {
    const ids = addon.getSessions().map((session) => session.sourceAppId);
    console.log(JSON.stringify({ ms: Date.now() - started, ids }));
  } catch (error) {
    console.log(JSON.stringify({ ms: Date.now() - started, error: error.message, code: error.code }));
  }
  process.exit(0);
});
console.log('ready');
