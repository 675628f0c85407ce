'use strict';

// A child process none of whose threads is in an apartment: the server refuses the first activation with
// CO_E_NOTINITIALIZED, the addon joins the multithreaded apartment (CoIncrementMTAUsage) and activates again.
const { paths, loadAddon, loadSimulator } = require('../../support/addon');

const helper = require(paths.wineHelper);
const sim = loadSimulator();
sim.reset();
sim.addSession({ sourceAppId: 'mta.app' });
const before = helper.apartmentType();
const sessions = loadAddon().getSessions().map((session) => session.sourceAppId);
console.log(JSON.stringify({ before, after: helper.apartmentType(), activations: sim.counter('activations'), sessions }));
