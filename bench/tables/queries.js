'use strict';

// Queries: getSessions() against the sum of two floors measured in the same run: a native loop reading the
// same properties through the same platform layer, and the Node-API build of the same objects (one memcpy and
// one external Buffer per thumbnail). The thumbnail row sets what the art adds to each side against each other.
const { sim, playingSession, patternBytes } = require('../../test/support/world');
const { floors, loadBenchAddon, benchWorld, nowNs, printTable } = require('../support/measure');

const { getSessions } = loadBenchAddon();
const kArtBytes = 1 << 20;

// Microseconds per call of `body`, the best of five batches after a warm-up.
function perCall(rounds, body) {
  body();
  let least = Infinity;
  for (let batch = 0; batch < 5; batch++) {
    const start = nowNs();
    for (let i = 0; i < rounds; i++) body();
    least = Math.min(least, (nowNs() - start) / 1000 / rounds);
  }
  return least;
}

function measure(sessions, art, rounds) {
  benchWorld();
  const thumbnail = art ? patternBytes(kArtBytes) : null;
  for (let i = 0; i < sessions; i++) sim.addSession(playingSession(`app${i}`, { media: { thumbnail } }));
  const velmora = perCall(rounds, getSessions);
  const platform = perCall(rounds, () => floors.readSessionsThroughPlatform());
  const build = perCall(rounds, () => floors.buildSessions(sessions, thumbnail));
  return { velmora, platform, build };
}

function queriesTable() {
  const rows = [];
  const cases = [[1, false, 4000], [10, false, 1000], [100, false, 100], [10, true, 30]];
  const results = new Map();
  for (const [sessions, art, rounds] of cases) {
    const result = measure(sessions, art, rounds);
    results.set(`${sessions}${art}`, result);
    rows.push({ name: `getSessions(), ${sessions} session(s)${art ? ', 1 MiB art each' : ''}`, value: result.velmora,
      floor: result.platform + result.build, unit: 'us', goal: '<= 1.3x',
      note: `floors: platform ${result.platform.toFixed(1)} us + Node-API ${result.build.toFixed(1)} us` });
  }
  const withArt = results.get('10true');
  const without = results.get('10false');
  const velmoraArt = withArt.velmora - without.velmora;
  const floorArt = (withArt.platform - without.platform) + (withArt.build - without.build);
  rows.push({ name: 'what 10 x 1 MiB of art adds', value: velmoraArt, floor: floorArt, unit: 'us', goal: '<= 1.5x',
    note: 'floor: platform read + one memcpy and one external Buffer each' });
  printTable('Queries (per call)', rows);
}

module.exports = { queriesTable };
