'use strict';

// How much slower than usual this run is: VELMORA_TIME_SCALE (e.g. 10 under valgrind), 1 otherwise. Time limits
// of the test helpers are multiplied by it, so that a slow run waits longer instead of failing; a condition met
// early still ends the wait at once.
const timeScale = Math.max(1, Number(process.env.VELMORA_TIME_SCALE) || 1);

const scaled = (milliseconds) => milliseconds * timeScale;

module.exports = { timeScale, scaled };
