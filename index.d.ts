// Type declarations of velmora: the media playback sessions that the operating system knows about.
/// <reference types="node" />

/**
 * Playback status code of a session, as Windows numbers it. A value Windows reports outside 0..5 is given as 0.
 * `PlaybackStatus` of `velmora/codes` names them: `status === PlaybackStatus.Playing`.
 * - 0 Closed
 * - 1 Opened
 * - 2 Changing
 * - 3 Stopped
 * - 4 Playing
 * - 5 Paused
 */
export type PlaybackStatus = 0 | 1 | 2 | 3 | 4 | 5;

/**
 * Playback type code of a session, as Windows numbers it. 0 also when the session gives no type, when the type
 * cannot be read, or when it is outside 0..3. `PlaybackType` of `velmora/codes` names them.
 * - 0 Unknown
 * - 1 Music
 * - 2 Video
 * - 3 Image
 */
export type PlaybackType = 0 | 1 | 2 | 3;

/** What a session is playing. */
export interface MediaProperties {
  /** Track title; "" when the application gives none. */
  title: string;
  /** Artist; "" when the application gives none. */
  artist: string;
  /** Album title; "" when the application gives none. */
  albumTitle: string;
  /** Album artist; "" when the application gives none. */
  albumArtist: string;
  /** Genres in the application's order; may be empty. */
  genres: string[];
  /** Number of tracks on the album, 0 to 4294967295; a negative count from Windows is given as 0. */
  albumTrackCount: number;
  /** Track number on the album, 0 to 4294967295; a negative number from Windows is given as 0. */
  trackNumber: number;
  /** Cover art: the image bytes as the application provides them, format not examined; one read of at most
   *  1 MiB (1048576 bytes), longer images are cut. The key is absent, not null, when there is no thumbnail. */
  thumbnail?: Buffer;
}

/** How a session is playing. */
export interface PlaybackInfo {
  /** Status code, see PlaybackStatus (4 Playing, 5 Paused, ...). A number, never a name. */
  playbackStatus: PlaybackStatus;
  /** Type code, see PlaybackType (1 Music, 2 Video, ...). A number, never a name. */
  playbackType: PlaybackType;
}

/** Where a session is in its media. */
export interface TimelineProperties {
  /** Current position in seconds, as the application last reported it; negative if it reports so. */
  position: number;
  /** End time in seconds; the timeline's start time is not subtracted. 0 when the application gives none. */
  duration: number;
}

/** One media session at one moment: an application that plays media, read completely when the object is made. */
export interface Session {
  /** Application user model id of the application that owns the session; identifies it in every event. */
  sourceAppId: string;
  /** What is playing. */
  media: MediaProperties;
  /** Playback status and type. */
  playback: PlaybackInfo;
  /** Position and duration. */
  timeline: TimelineProperties;
  /** When this snapshot was read: whole milliseconds since 1970-01-01 UTC (0 if the clock is before 1970).
   *  Not the time Windows last updated the session. */
  lastUpdatedTime: number;
}

/** Payload of onMediaPropertiesChanged. */
export interface MediaPropertiesChangedEvent {
  /** The session whose media changed. */
  sourceAppId: string;
  /** The session's media as read after the change. */
  mediaProps: MediaProperties;
}

/** Payload of onPlaybackInfoChanged. */
export interface PlaybackInfoChangedEvent {
  /** The session whose playback changed. */
  sourceAppId: string;
  /** The session's playback as read after the change. */
  playbackInfo: PlaybackInfo;
}

/** Payload of onTimelinePropertiesChanged. */
export interface TimelinePropertiesChangedEvent {
  /** The session whose timeline changed. */
  sourceAppId: string;
  /** The session's timeline as read after the change. */
  timelineProps: TimelineProperties;
}

/**
 * Name of a Node-API status, the `code` of every error velmora throws or passes to a callback. Windows failures
 * and the addon's own failures are "GenericFailure"; a status newer than this list is "Unknown".
 */
export type ErrorCode =
  | 'Ok'
  | 'InvalidArg'
  | 'ObjectExpected'
  | 'StringExpected'
  | 'NameExpected'
  | 'FunctionExpected'
  | 'NumberExpected'
  | 'BooleanExpected'
  | 'ArrayExpected'
  | 'GenericFailure'
  | 'PendingException'
  | 'Cancelled'
  | 'EscapeCalledTwice'
  | 'HandleScopeMismatch'
  | 'CallbackScopeMismatch'
  | 'QueueFull'
  | 'Closing'
  | 'BigintExpected'
  | 'DateExpected'
  | 'ArrayBufferExpected'
  | 'DetachableArraybufferExpected'
  | 'WouldDeadlock'
  | 'NoExternalBuffersAllowed'
  | 'Unknown';

/**
 * An error from velmora: an ordinary Error whose own `code` names the failure. Thrown by the functions and
 * methods below, and passed to callbacks. In a `catch` clause the value is `unknown`: `error as VelmoraError`.
 */
export type VelmoraError = Error & { code: ErrorCode };

/**
 * How monitor callbacks are called: `callback(null, payload)` with `this` undefined, or `callback(error)` alone
 * when the payload could not be turned into JavaScript values. The two calls are the two members of the
 * parameter list's union, so that after `if (err) return` the payload has type `T`:
 *
 *     monitor.onSessionAdded((err, session) => {
 *       if (err) return console.error(err.code);
 *       console.log(session.sourceAppId);
 *     });
 */
export type Callback<T> = (
  this: void,
  ...args: [err: VelmoraError, payload: undefined] | [err: null, payload: T]
) => void;

/**
 * The session the system considers current, or null when there is none. Synchronous.
 * @throws {VelmoraError} "GenericFailure" when the system's session manager or the session cannot be read.
 */
export declare function getCurrentSession(): Session | null;

/**
 * Every media session, in the system's order; sessions that cannot be read are left out. Synchronous.
 * @throws {VelmoraError} "GenericFailure" when the system's session manager cannot be obtained.
 */
export declare function getSessions(): Session[];

/**
 * The first session whose sourceAppId equals `id` exactly (case-sensitive), or null. Synchronous.
 * @throws {VelmoraError} "StringExpected" when `id` is not a string; "GenericFailure" when the system fails.
 */
export declare function getSessionById(id: string): Session | null;

/**
 * Watches the media sessions. Register callbacks, then call initialize(); destroy() stops watching. While any
 * callback is registered and destroy() has not been called, the process keeps running.
 */
export declare class Velmora {
  constructor();
  /** Ends every subscription and drops every registered callback. Never throws; safe to call again. */
  destroy(): void;
  /**
   * Starts watching; reports every session present now to the onSessionAdded callbacks, after it returns.
   * @throws {VelmoraError} "GenericFailure" when the system's session manager cannot be obtained.
   */
  initialize(): void;
  /** Called with the sourceAppId of the new current session. */
  onCurrentSessionChanged(callback: Callback<string>): void;
  /** Called when a session's media (track, artist, thumbnail, ...) changes. */
  onMediaPropertiesChanged(callback: Callback<MediaPropertiesChangedEvent>): void;
  /** Called when a session's playback status or type changes. */
  onPlaybackInfoChanged(callback: Callback<PlaybackInfoChangedEvent>): void;
  /** Called with each session found by initialize() and with each session that appears later. */
  onSessionAdded(callback: Callback<Session>): void;
  /** Called with the sourceAppId of each session that ends. */
  onSessionRemoved(callback: Callback<string>): void;
  /** Called when a session's position or duration changes. */
  onTimelinePropertiesChanged(callback: Callback<TimelinePropertiesChangedEvent>): void;
}
