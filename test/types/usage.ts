// Compiled by `npm run typecheck` only: every use below must type-check against index.d.ts, and the lines
// marked @ts-expect-error must not.
import { getCurrentSession, getSessionById, getSessions, Velmora } from 'velmora';
import type { Callback, PlaybackStatus, Session, VelmoraError } from 'velmora';

function describeSession(session: Session): string {
  const { title, artist, genres, albumTrackCount, trackNumber, thumbnail } = session.media;
  const cover: number = thumbnail ? thumbnail.byteLength : 0;
  const status: PlaybackStatus = session.playback.playbackStatus;
  const playing: boolean = status === 4;
  const seconds: number = session.timeline.duration - session.timeline.position;
  const readAt: Date = new Date(session.lastUpdatedTime);
  return `${session.sourceAppId}: ${title} by ${artist} [${genres.join(', ')}] ${trackNumber}/${albumTrackCount} ` +
    `cover ${cover} bytes, ${playing ? 'playing' : 'not playing'}, ${seconds}s left, read ${readAt.toISOString()}`;
}

const current: Session | null = getCurrentSession();
if (current !== null) describeSession(current);
const all: Session[] = getSessions();
all.map(describeSession);
const byId: Session | null = getSessionById('Spotify.exe');

// @ts-expect-error the id is a string
getSessionById(42);
// @ts-expect-error playback codes are numbers, not names
const wrongStatus: PlaybackStatus = 'Playing';

try {
  getSessionById('x');
} catch (error) {
  const failure = error as VelmoraError;
  const code: string = failure.code;
  const message: string = failure.message;
  void code, message;
}

const monitor = new Velmora();
const onAdded: Callback<Session> = (err, session) => {
  if (err) {
    const code: string = err.code;
    void code;
    return;
  }
  if (session) describeSession(session);
};
monitor.onSessionAdded(onAdded);
monitor.onSessionRemoved((err, sourceAppId) => void (err ?? sourceAppId?.toUpperCase()));
monitor.onCurrentSessionChanged((err, sourceAppId) => void (err ?? sourceAppId?.length));
monitor.onMediaPropertiesChanged((err, event) => void (err ?? event?.mediaProps.title.length));
monitor.onPlaybackInfoChanged((err, event) => {
  if (event) {
    const type: 0 | 1 | 2 | 3 = event.playbackInfo.playbackType;
    void [event.sourceAppId, type];
  }
});
monitor.onTimelinePropertiesChanged((err, event) => void (err ?? event?.timelineProps.position.toFixed(1)));
// @ts-expect-error a callback is required
monitor.onSessionAdded();
monitor.initialize();
monitor.destroy();

void [byId, wrongStatus];
