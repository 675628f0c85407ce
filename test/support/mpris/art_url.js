'use strict';

// The bytes an mpris:artUrl names, read the plain way (for comparing with what the addon read): a file:// URL's
// file, or a data: URL's payload.
const fs = require('node:fs');
const { fileURLToPath } = require('node:url');

function artBytes(url) {
  if (url.startsWith('file://')) return fs.readFileSync(fileURLToPath(url)).subarray(0, 1048576);
  const data = /^data:[^,]*;base64,(.*)$/s.exec(url);
  return data ? Buffer.from(data[1], 'base64') : null;
}

module.exports = { artBytes };
