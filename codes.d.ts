// Type declarations of velmora/codes: names for the numeric playback codes that sessions carry.

/** Playback status codes by name: `session.playback.playbackStatus === PlaybackStatus.Playing`. Frozen. */
export declare const PlaybackStatus: {
  readonly Closed: 0;
  readonly Opened: 1;
  readonly Changing: 2;
  readonly Stopped: 3;
  readonly Playing: 4;
  readonly Paused: 5;
};
/** One playback status code, 0 to 5; the same type as `PlaybackStatus` of the main module. */
export type PlaybackStatus = (typeof PlaybackStatus)[keyof typeof PlaybackStatus];

/** Playback type codes by name: `session.playback.playbackType === PlaybackType.Music`. Frozen. */
export declare const PlaybackType: {
  readonly Unknown: 0;
  readonly Music: 1;
  readonly Video: 2;
  readonly Image: 3;
};
/** One playback type code, 0 to 3; the same type as `PlaybackType` of the main module. */
export type PlaybackType = (typeof PlaybackType)[keyof typeof PlaybackType];
