// Compiled by `npm run typecheck` only, in a strict consumer that imports velmora by its package name: every use
// below must type-check against the package's declarations, and each line marked @ts-expect-error must not.
// The CommonJS-style consumer: compiled with `module` `commonjs` and, as a CommonJS file, with `nodenext`.
import { getCurrentSession, getSessionById, getSessions, Velmora } from 'velmora';
import type { Callback, ErrorCode, PlaybackStatus as StatusCode, PlaybackType as TypeCode, Session, VelmoraError } from 'velmora';
import { PlaybackStatus, PlaybackType } from 'velmora/codes';

function describeSession(session: Session): string {
  const { title, artist, genres, albumTrackCount, trackNumber, thumbnail } = session.media;
  const cover: number = thumbnail ? thumbnail.byteLength : 0;
  const status: StatusCode = session.playback.playbackStatus;
  const playing: boolean = status === PlaybackStatus.Playing;
  const music: boolean = session.playback.playbackType === PlaybackType.Music;
  const seconds: number = session.timeline.duration - session.timeline.position;
  const readAt: Date = new Date(session.lastUpdatedTime);
  return `${session.sourceAppId}: ${title} by ${artist} [${genres.join(', ')}] ${trackNumber}/${albumTrackCount} ` +
    `cover ${cover} bytes, ${playing ? 'playing' : 'not playing'}${music ? ' music' : ''}, ${seconds}s left, ` +
    `read ${readAt.toISOString()}`;
}

const current: Session | null = getCurrentSession();
if (current !== null) describeSession(current);
const all: Session[] = getSessions();
all.map(describeSession);
const byId: Session | null = getSessionById('Spotify.exe');

// @ts-expect-error the id is a string
getSessionById(42);
// @ts-expect-error playback codes are numbers, not names
const wrongStatus: StatusCode = 'Playing';
// @ts-expect-error 6 is no playback status
const outOfRange: StatusCode = 6;

// The named codes are the same types as the main module's codes, both ways.
const fromCodes: StatusCode = PlaybackStatus.Paused;
const typeFromCodes: TypeCode = PlaybackType.Image;
const everyStatus: (typeof PlaybackStatus)[keyof typeof PlaybackStatus][] = [0, 1, 2, 3, 4, 5] satisfies StatusCode[];
// @ts-expect-error the code objects are read-only
PlaybackStatus.Playing = 3;
// @ts-expect-error a misspelt name is no code
void PlaybackStatus.Playin;
// @ts-expect-error PlaybackType has no Paused
void PlaybackType.Paused;

try {
  getSessionById('x');
} catch (error) {
  const failure = error as VelmoraError;
  const code: ErrorCode = failure.code;
  const message: string = failure.message;
  // @ts-expect-error a misspelt code has no overlap with ErrorCode
  if (failure.code === 'GenricFailure') void code;
  void message;
}

const monitor = new Velmora();
const onAdded: Callback<Session> = (err, session) => {
  if (err) {
    const code: ErrorCode = err.code;
    // @ts-expect-error without a payload, the second argument is undefined
    void session.sourceAppId;
    void code;
    return;
  }
  // After the error check the payload is a Session, not Session | undefined.
  describeSession(session);
};
monitor.onSessionAdded(onAdded);
monitor.onSessionRemoved((err, sourceAppId) => {
  if (err === null) void sourceAppId.toUpperCase();
});
// @ts-expect-error the payload may be undefined until the error is checked
monitor.onCurrentSessionChanged((err, sourceAppId) => void sourceAppId.length);
monitor.onMediaPropertiesChanged((err, event) => {
  if (err) return console.error(err.code, err.message);
  const title: string = event.mediaProps.title;
  void [event.sourceAppId, title, event.mediaProps.thumbnail?.byteLength];
});
monitor.onPlaybackInfoChanged((err, event) => {
  if (err) return;
  const type: TypeCode = event.playbackInfo.playbackType;
  if (event.playbackInfo.playbackStatus === PlaybackStatus.Paused) void [event.sourceAppId, type];
});
monitor.onTimelinePropertiesChanged((err, event) => void (err ?? event.timelineProps.position.toFixed(1)));
// A callback written with loose types of its own is still accepted.
monitor.onSessionAdded((err: Error | null, session?: Session) => void (err ?? session?.sourceAppId));
// @ts-expect-error a callback is required
monitor.onSessionAdded();
// @ts-expect-error the payload of onSessionAdded is a Session, not a string
monitor.onSessionAdded((err: VelmoraError | null, id?: string) => void id);
monitor.initialize();
monitor.destroy();

void [byId, wrongStatus, outOfRange, fromCodes, typeFromCodes, everyStatus];
