'use strict';

// Child-process fixture: arms the faults given as JSON in argv[2], loads the test addon once, and prints what
// the load gave as one line of JSON: {threw, error: {isError, message, code, hasOwnCode}, keys, calls}, where
// calls counts the error-handling Node-API calls the load made. The module object is our own, so its exports
// can be read even when the load throws.
const { paths, loadFaults } = require('./addon.js');

const faults = loadFaults();
for (const fault of JSON.parse(process.argv[2] || '[]')) faults.arm(fault);

const counted = ['napi_create_error', 'napi_throw', 'napi_is_exception_pending', 'napi_get_and_clear_last_exception'];
const before = counted.map((name) => faults.calls(name));

const target = { exports: {} };
let error = null;
try {
  process.dlopen(target, paths.testAddon);
} catch (caught) {
  error = caught;
}
faults.disarm();
const calls = Object.fromEntries(counted.map((name, i) => [name, faults.calls(name) - before[i]]));

const describe = (value) => ({
  isError: value instanceof Error,
  message: value?.message,
  code: value?.code,
  hasOwnCode: value !== null && typeof value === 'object' && Object.hasOwn(value, 'code'),
});

console.log(JSON.stringify({ threw: error !== null, error: error && describe(error), keys: Object.keys(target.exports), calls }));
