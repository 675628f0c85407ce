'use strict';

// The native addon's exports, exactly as it defines them: getCurrentSession, getSessions, getSessionById and
// the class Velmora.
module.exports = require('./build/Release/velmora.node');
