'use strict';

// What only the Windows build can show, run by npm run test:wine: the apartments of COM for real, and the retry
// after joining the multithreaded apartment. Each case runs in a child process of its own, since joining an
// apartment cannot be undone.
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { runNodeForJson } = require('../support/child');

const script = (name) => path.join(__dirname, 'scripts', name);
const APTTYPE_STA = 0;
const APTTYPE_MTA = 1;
const APTTYPE_MAINSTA = 3;  // the first single-threaded apartment of a process

describe('COM apartments under Windows', () => {
  // The server marshals every handler it is given and calls it from its own threads. A delegate that did not
  // marshal itself free-threaded would be called through the single-threaded apartment's message queue: the
  // query's wait, or the event loop, would never take that call and the child would hang.
  it('a single-threaded apartment queries and monitors while the server calls back from its own threads', async () => {
    const report = await runNodeForJson(script('apartment_query.js'), { timeoutMs: 30000 });
    assert.equal(report.entered, 0, 'CoInitializeEx(COINIT_APARTMENTTHREADED) failed');
    assert.ok([APTTYPE_STA, APTTYPE_MAINSTA].includes(report.apartment), `apartment ${report.apartment}`);
    assert.deepEqual(report.queried, [['sta.app', 'cover']]);
    assert.deepEqual(report.added, ['sta.app', 'late.app']);
    assert.deepEqual(report.playback, ['sta.app']);
    assert.equal(report.delegatesWithoutMarshaler, 0);
  });

  it('a thread in no apartment joins the multithreaded one when activation asks for it, and activates again', async () => {
    const report = await runNodeForJson(script('mta_retry.js'), { timeoutMs: 20000 });
    assert.deepEqual(report, { before: -1, after: APTTYPE_MTA, activations: 2, sessions: ['mta.app'] });
  });
});
