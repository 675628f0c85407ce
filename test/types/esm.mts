// The ES-module consumer, compiled with `nodenext` only: named and default imports of velmora and velmora/codes
// resolve through the package's `exports` to the ES-module declarations.
import velmora, { getSessions, Velmora } from 'velmora';
import type { Session } from 'velmora';
import codes, { PlaybackStatus } from 'velmora/codes';

const sessions: Session[] = getSessions();
const same: typeof getSessions = velmora.getSessions;
const playing: Session[] = sessions.filter((s) => s.playback.playbackStatus === PlaybackStatus.Playing);
const paused: 5 = codes.PlaybackStatus.Paused;
const monitor: InstanceType<typeof Velmora> = new velmora.Velmora();
monitor.onSessionAdded((err, session) => {
  if (err) return;
  void session.media.title;
});
// @ts-expect-error the default export has the four names only
void velmora.PlaybackStatus;

void [same, playing, paused, monitor];
