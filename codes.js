'use strict';

// require('velmora/codes'): names for the numeric codes of a session's playback, so that code reads
// `status === PlaybackStatus.Playing` rather than `status === 4`. The numbers are the ones Windows uses and the
// ones velmora reports; the objects are frozen so that a typo cannot redefine them.
const PlaybackStatus = Object.freeze({ Closed: 0, Opened: 1, Changing: 2, Stopped: 3, Playing: 4, Paused: 5 });
const PlaybackType = Object.freeze({ Unknown: 0, Music: 1, Video: 2, Image: 3 });

exports.PlaybackStatus = PlaybackStatus;
exports.PlaybackType = PlaybackType;
