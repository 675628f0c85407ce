'use strict';

// npm run bench, the JavaScript half: each table sets the system beside a floor measured in the same run
// (bench/floors: the least code that gives JavaScript the same result) and prints the ratio. Figures are
// printed only; nothing is asserted about them.
//   node bench/events.bench.js [delivery] [latency] [queries] [memory]   (default: every table)
const { deliveryTable } = require('./tables/delivery');
const { latencyTable } = require('./tables/latency');
const { queriesTable } = require('./tables/queries');
const { memoryTable } = require('./tables/memory');

const tables = {
  delivery: () => deliveryTable(5),
  latency: latencyTable,
  queries: queriesTable,
  memory: memoryTable,
};

(async () => {
  const chosen = process.argv.slice(2);
  for (const name of chosen.length ? chosen : Object.keys(tables)) {
    if (!tables[name]) throw new Error(`unknown table ${name}; choose from ${Object.keys(tables).join(', ')}`);
    await tables[name]();
  }
})();
