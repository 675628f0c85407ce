'use strict';

// The names JavaScript sees, in the order the module defines them.
const functionNames = ['getCurrentSession', 'getSessions', 'getSessionById'];
const exportNames = [...functionNames, 'Velmora'];
const methodNames = [
  'destroy',
  'initialize',
  'onCurrentSessionChanged',
  'onMediaPropertiesChanged',
  'onPlaybackInfoChanged',
  'onSessionAdded',
  'onSessionRemoved',
  'onTimelinePropertiesChanged',
];

module.exports = { functionNames, exportNames, methodNames };
