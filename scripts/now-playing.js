'use strict';

// npm start: prints what getSessions() reports, as JSON. Thumbnails are summarised by their length.
const path = require('node:path');

function summarise(key, value) {
  if (key === 'thumbnail' && value && value.type === 'Buffer') return `<${value.data.length} bytes>`;
  return value;
}

try {
  const { getSessions } = require(path.join(__dirname, '..', 'index.js'));
  console.log(JSON.stringify(getSessions(), summarise, 2));
} catch (error) {
  console.error(`getSessions failed: ${error.message}${error.code ? ` (code ${error.code})` : ''}`);
  process.exitCode = 1;
}
