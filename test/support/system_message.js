'use strict';

// The message of a failure that carries no error information: the system's text for its code, then the code.
// The tests spell out the texts of Windows, which the Linux stand-in gives. The Windows build takes them from the
// system's FormatMessageW, and Wine words its texts its own way (or has none: then the message is the code
// alone), so under Windows the expected message is made from the system's text for the same code.
const { paths } = require('./addon.js');

function systemMessage(windowsMessage) {
  if (process.platform !== 'win32') return windowsMessage;
  const match = /\((0x[0-9A-F]{8})\)$/.exec(windowsMessage);
  if (!match) throw new Error(`no code at the end of ${windowsMessage}`);
  const text = require(paths.wineHelper).systemMessage(Number(match[1]));
  return text ? `${text} (${match[1]})` : match[1];
}

module.exports = { systemMessage };
